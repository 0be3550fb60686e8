// The speaker: tones placed one after another on the host's sound timeline.
#include <cmath>
#include <cstdint>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/internal.h"
#include "machine/journal.h"
#include "machine/services_state.h"

namespace {

// Elapsed ticks at which the last requested tone stops sounding.
double toneEnd = 0;

}  // namespace

void ResetToneTimeline() {
    toneEnd = 0;
}

void PlayTone(int16_t frequency, float durationTicks) {
    NoteMachineUse();
    if (frequency < 37 || !std::isfinite(durationTicks) || durationTicks < 0)
        ServiceFailure("Illegal function call");
    if (durationTicks == 0) return;
    Host& host = CurrentHost();
    double start = JournalToneClock(toneEnd);
    if (toneEnd > start) {
        // Wait for the earlier tones; this one follows the last without a gap.
        while (host.Now() < toneEnd) HostWait(toneEnd);
        start = toneEnd;
    }
    toneEnd = start + static_cast<double>(durationTicks);
    host.Tone(start, frequency, static_cast<double>(durationTicks));
}
