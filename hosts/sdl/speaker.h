// The audio device that stands in for the PC speaker.
#pragma once

#include <chrono>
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

// Lets the device rest while no tone is left to play and wakes it for the
// next one; called on the window's thread, which owns the device.  When the
// last tone has played the device is paused (SDL then still feeds it
// silence), and after a few idle seconds it is closed, so that neither the
// sound server nor the sound card is kept awake; the next tone resumes or
// opens it again, and the timeline starts the tone on its own sample.
// Returns when it wants to be called again without a tone: soon while
// playing, at the end of the pause, never while closed.
std::chrono::steady_clock::time_point TendSpeaker(std::chrono::steady_clock::time_point now);

// Called on the program's thread when a tone has been placed: true when the
// device rests and the window's thread must call TendSpeaker now.
bool SpeakerNeedsWaking();

// Stops the device (before the timeline goes away).
void CloseSpeaker();
