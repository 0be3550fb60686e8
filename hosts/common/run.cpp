/*
 * Runs the program so that any std::exception it throws becomes "zymolt: <what>" on standard error
 * and exit status 1, and prints the final screen's text when the screen is in text mode.
 */
#include "hosts/common/run.h"

#include <cstdio>
#include <exception>

#include "machine/cp437.h"
#include "machine/vga.h"
#include "shell/shell.h"

int RunToEnd(Host& host, double startSecondsOfDay, const std::string& commandTail) {
    try {
        return RunZymolt(host, startSecondsOfDay, commandTail);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zymolt: %s\n", e.what());
        return 1;
    }
}

std::string FinalText() {
    return vga.mode == 0 ? FinalTextScreen(vga) : std::string();
}

void PrintFinalText() {
    const std::string text = FinalText();
    // The explicit size writes every byte of the text, and an empty text writes nothing.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
