// How long an empty key poll lets the host rest.
//
// A loop that only polls the keyboard (the title menu, the high-score
// screen's "any key", the level choice) sees nothing change between two empty
// polls but the clock, which it does not read.  So once the program has asked
// the machine for nothing but key polls since its last empty poll, the next
// empty poll waits for a key with no deadline.  Any other call in between (a
// clock reading, drawing, a tone, a file, a random number) brings back the
// wait to the next tick, so every loop that does read the clock still sees it
// tick by tick, as when polling without pause.
#include <cstdint>

#include "machine/internal.h"
#include "machine/journal.h"
#include "machine/vga.h"

namespace {

// Whether nothing but key polls came since the last empty poll, and the
// screen's version at that poll: every drawing service bumps VgaVersion, so
// drawing needs no mark of its own.
bool onlyKeyPolls = false;
uint32_t versionAtEmptyPoll = 0;

}  // namespace

void NoteMachineUse() {
    onlyKeyPolls = false;
}

void WaitAfterEmptyPoll() {
    const uint32_t version = VgaVersion.load();
    if (onlyKeyPolls && version == versionAtEmptyPoll) {
        HostWaitForKey();
    } else {
        WaitForNextTick();
    }
    onlyKeyPolls = true;
    versionAtEmptyPoll = version;
}
