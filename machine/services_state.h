// State shared between the machine layer's own service files (clock, text
// files, break guard).  Nothing outside machine/ includes this.
#pragma once

#include <cstdint>
#include <string>

// The tick count and the time of day at the moment MachineStart ran.
int32_t StartTickCount();
double StartSecondsOfDay();

// The oldest waiting key press, removed from the queue, or "" when none
// waits.  Unlike PollKey it never lets the host rest.
std::string TakeKey();

// Text file number 1: ResetTextFiles closes whatever is open without saving
// (used when the machine starts); AbandonTextFile drops a save in progress so
// that the old file stays as it was and no temporary file is left behind
// (used when the program ends with a file still open).
void ResetTextFiles();
void AbandonTextFile();

// Puts the break keys back to their previous handling if the guard is
// installed (used when the machine starts again).
void ResetBreakGuard();
