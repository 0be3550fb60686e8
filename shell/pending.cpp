// Placeholders until the shell lands.
#include "machine/console.h"
#include "machine/host.h"
#include "shell/shell.h"

// MachineStart must run first, setting up the host, start time and command tail; the program's end
// then arrives as a caught ProgramEnded, whose status is returned.
int RunZymolt(Host& host, double startSecondsOfDay, const std::string& commandTail) {
    MachineStart(host, startSecondsOfDay, commandTail);
    try {
        Zymolt4Main();
    } catch (const ProgramEnded& e) {
        return e.status;
    }
}
// The menu and main unit end at once with status 0, so RunZymolt returns 0.
void Zymolt4Main() { EndProgram(0); }
void MainMenu() { EndProgram(0); }
void ProcessSwitches() {}
void SystemReport() {}
void CheckRequiredFiles() {}
void ReportMissingFile(const std::string&) { EndProgram(0); }
void ExitSequence() {}
