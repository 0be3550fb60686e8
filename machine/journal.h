// The machine's side of recording and replaying (machine/replay.h): every
// read of the program that decides its course goes through here.  Nothing
// outside machine/ includes this.
#pragma once

#include <cstdint>
#include <string>

// MachineStart: starts recording or replaying the session if asked for.
void JournalStart(double startSecondsOfDay, const std::string& commandTail);

// The oldest waiting key press, or "" (after letting the host pump input).
std::string JournalTakeKey();
// Whole ticks elapsed since the start, as the tick count reads them.
int64_t JournalElapsedTicks();
// The clock to the fraction, for the time of day.
double JournalExactClock();
// The clock where a tone is asked for, while the last one ends at `toneEnd`:
// a value below `toneEnd` means the tone waits for the earlier ones.
double JournalToneClock(double toneEnd);

// A key press reached the machine (any thread).
void JournalArrival();
// The program ends by itself (EndProgram).
void JournalProgramEnds();
// A file of the file access layer is opened.
void JournalFileOpen(const std::string& name);

// Every wait of the machine: the host rests until `until` (or less).
void HostWait(double until);
// A wait for a key alone (WaitAfterEmptyPoll): the host rests with no
// deadline.  A replay takes its keys from the recording instead, so it rests
// until the next recorded arrival.
void HostWaitForKey();
