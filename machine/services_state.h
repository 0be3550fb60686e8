// State shared between the machine layer's own service files (the start,
// keyboard, sound, random numbers, clock, command line, text files, break
// guard).  Nothing outside machine/ includes this.
#pragma once

#include <cstdint>
#include <string>

// The tick count at the moment MachineStart ran.
int32_t StartTickCount();
// The time of day, in seconds, that the host gave MachineStart.
double StartSecondsOfDay();

// MachineStart's resets of each part of the machine: an empty key queue, no
// tones on the timeline, the generator at its default seed (or the forced
// one), and the program's arguments.
void ResetKeyQueue();
void ResetToneTimeline();
void ResetRandom();
void SetCommandTail(const std::string& tail);

// The oldest waiting key press, removed from the queue, or "" when none
// waits.  Unlike PollKey it never lets the host rest.
std::string TakeKey();
// The same, straight from the queue: neither the host nor a recording is
// asked (the journal's own use).
std::string TakeQueuedKey();

// Text file number 1: lets go of whatever is open without saving.  A save in
// progress is dropped, so the old file stays as it was and no temporary file
// is left behind; a file being read is closed.  Used when the program ends
// with a file still open and when the machine starts.
void AbandonTextFile();

// Puts the break keys back to their previous handling if the guard is
// installed (used when the machine starts again).
void ResetBreakGuard();
