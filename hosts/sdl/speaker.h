// The audio device that stands in for the PC speaker.
#pragma once

#include <memory>

#include "hosts/common/synth.h"
#include "hosts/sdl/real_host.h"

// Opens the default audio device (48 kHz mono float, 512-frame buffers
// requested; whatever the device grants is honoured) and connects a tone
// timeline to `host`.  Without a usable device (none, or SDL's dummy driver)
// it says so in one line on standard error (the sound libraries' own
// complaints are kept off it) and returns null: the program keeps its timing,
// which never depends on the device, and plays silently.
std::unique_ptr<ToneTimeline> OpenSpeaker(RealHost& host);

// Stops the device (before the timeline goes away).
void CloseSpeaker();
