// The program shell: start-up, switches and report, required-file check, main
// menu and exit sequence.  ZYMOLT4 is the program's main unit.
#pragma once

#include <string>

class Host;

// Runs the whole program on `host` and returns its exit status.
int RunZymolt(Host& host, double startSecondsOfDay, const std::string& commandTail);

// The start-up sequence and the main menu; never returns (the program ends
// through EndProgram).
[[noreturn]] void Zymolt4Main();
[[noreturn]] void MainMenu();

void ProcessSwitches();
void SystemReport();
void CheckRequiredFiles();
[[noreturn]] void ReportMissingFile(const std::string& name);
void ExitSequence();
