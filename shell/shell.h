// The program shell: start-up, switches and report, required-file check, main
// menu and exit sequence.  ZYMOLT4 is the program's main unit.
#pragma once

#include <string>

class Host;

// Runs the whole program on `host` and returns its exit status.
int RunZymolt(Host& host, double startSecondsOfDay, const std::string& commandTail);

// The steps of the start-up sequence and of quitting.
void ProcessSwitches();
void CheckRequiredFiles();
void ExitSequence();
