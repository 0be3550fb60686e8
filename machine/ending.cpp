// The ways the program ends: its own end with a status, and a service
// failure that shows its name first.
#include <cstdio>
#include <string>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/journal.h"
#include "machine/services_state.h"
#include "machine/vga.h"

void EndProgram(int status) {
    JournalProgramEnds();
    // A save still in progress is dropped: the old file stays complete.
    AbandonTextFile();
    throw ProgramEnded{status};
}

void ServiceFailure(const std::string& failure) {
    static bool failing = false;
    if (!failing) {
        failing = true;
        try {
            if (vga.mode != 0) SetScreenMode(0);
            PrintLine(failure);
        } catch (const ProgramEnded&) {
            // The screen could not show it; standard error still does.
        }
        failing = false;
    }
    std::fprintf(stderr, "zymolt: %s\n", failure.c_str());
    std::fflush(stderr);
    EndProgram(1);
}
