// The end of a run, the same in every host: the program runs until it ends
// (RunZymolt catches ProgramEnded, which every way of ending throws), and
// the host then shows what the text screen holds.
#pragma once

#include <string>

#include "machine/host.h"

// Runs the whole program on `host` and returns its exit status.  An exception
// other than the program's end that escapes it (the machine failing, say, to
// get memory) is reported on standard error as "zymolt: <what>" and gives
// status 1.  A host's own exceptions that are not std::exception pass
// through to the host.
int RunToEnd(Host& host, double startSecondsOfDay, const std::string& commandTail);

// The final text screen in UTF-8 (FinalTextScreen) when the program left the
// screen in text mode; empty when it ended in graphics mode, whose picture
// has no text.
std::string FinalText();

// Writes FinalText() to standard output and flushes it.
void PrintFinalText();
