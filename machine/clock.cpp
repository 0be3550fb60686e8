// The tick clock, the time of day and the timed waits.  The count is the tick count of the time
// of day at start plus the ticks the host has seen pass since; it counts on
// past midnight instead of restarting at 0, so no wait or game period that
// spans midnight can stall.
#include <cmath>
#include <cstdint>
#include <string>

#include "machine/console.h"
#include "machine/internal.h"
#include "machine/journal.h"
#include "machine/lowlevel.h"
#include "machine/services_state.h"

float SecondsSinceMidnight() {
    NoteMachineUse();
    const double seconds = StartSecondsOfDay() + JournalExactClock() / TicksPerSecond;
    return static_cast<float>(std::fmod(seconds, 86400.0));
}

void WaitForNextTick() {
    Host& host = CurrentHost();
    HostWait(std::floor(host.Now()) + 1);
}

int32_t TickCount() {
    NoteMachineUse();
    // One reading of the host clock gives one consistent value.
    const int64_t elapsed = JournalElapsedTicks();
    return static_cast<int32_t>(static_cast<int64_t>(StartTickCount()) + elapsed);
}

void WaitTicks(int32_t n) {
    const int64_t start = TickCount();
    while (TickCount() < start + n) WaitForNextTick();
}

void WaitSecondsOrKey(int16_t s) {
    // 18 ticks make a second here; the product is formed in 16 bits.
    const auto limit = static_cast<int16_t>(s * 18);
    const int32_t start = TickCount();
    for (;;) {
        // The key test comes first in every pass, so a waiting key ends the
        // wait at once whatever s is.  Between passes the host rests until the
        // next tick, which ends the wait at the same tick as polling without
        // pause would.
        if (!TakeKey().empty()) return;
        if (TickCount() - start >= static_cast<int32_t>(limit)) return;
        WaitForNextTick();
    }
}
