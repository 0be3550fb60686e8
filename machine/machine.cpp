// The machine itself: the connection to the host and the start, which puts
// every part of the machine back to its state at power-on.  The parts live in
// files of their own: keyboard.cpp (the key queue), sound.cpp (the tone
// timeline), random.cpp (the generator), clock.cpp (ticks and time of day),
// commandtail.cpp (the program's arguments) and ending.cpp (the ways the
// program ends).
#include <cmath>
#include <string>

#include "machine/host.h"
#include "machine/internal.h"
#include "machine/journal.h"
#include "machine/services_state.h"

namespace {

Host* currentHost = nullptr;
double startSeconds = 0;
int32_t startTicks = 0;

}  // namespace

void MachineStart(Host& host, double startSecondsOfDay, const std::string& tail) {
    currentHost = &host;
    startSeconds = startSecondsOfDay;
    startTicks = static_cast<int32_t>(std::floor(startSecondsOfDay * TicksPerSecond));
    SetCommandTail(tail);
    ResetDisplay();
    ResetKeyQueue();
    ResetToneTimeline();
    ResetRandom();
    AbandonTextFile();
    ResetBreakGuard();
    JournalStart(startSecondsOfDay, tail);
    NoteMachineUse();
}

Host& CurrentHost() {
    return *currentHost;
}

int32_t StartTickCount() {
    return startTicks;
}

double StartSecondsOfDay() {
    return startSeconds;
}
