// The program shell: start-up, switches and report, required-file check, main
// menu and exit sequence.  ZYMOLT4 is the program's main unit.
#pragma once

#include <cstdint>
#include <string>

class Host;

// Runs the whole program on `host` and returns its exit status.
int RunZymolt(Host& host, double startSecondsOfDay, const std::string& commandTail);

// The steps of the start-up sequence and of quitting.
void ProcessSwitches();
void CheckRequiredFiles();
void ExitSequence();

// The figures the last game left in the program-wide game globals: its
// score, the rows removed and its level (for a host that reports a session's
// games; the program itself never calls it).
void LastGameFigures(int32_t& score, int16_t& lines, int16_t& level);
