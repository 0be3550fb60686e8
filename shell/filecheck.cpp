// The check, before anything is loaded, that every file the game needs is in
// the current directory.
#include <string>

#include "game/game.h"
#include "machine/console.h"
#include "machine/lowlevel.h"
#include "shell/shell.h"
#include "tables/tables.h"

[[noreturn]] static void ReportMissingFile(const std::string& name);

static void RequireFile(const std::string& name) {
    int16_t exists = 0;
    FileExists(name, exists);
    if (exists == 0) ReportMissingFile(name);
}

// Each group prints its progress lines on the one row under its heading, every
// line covering the one before (each is at least as long as the last).  The
// cursor goes one row down and at once back up so that a heading printed on
// the bottom row of the text area still gets its progress row below it.
static void CheckNumberedFiles(const std::string& heading, const std::string& stem,
                               const std::string& suffix, int16_t count) {
    PrintLine(heading);
    MoveCursor(static_cast<int16_t>(CursorRow() + 1), 1);
    for (int16_t i = 1; i <= count; ++i) {
        MoveCursor(static_cast<int16_t>(CursorRow() - 1), 1);
        const std::string number = Trim(NumberText(i));
        PrintLine(number + ":" + stem + number + suffix);
        RequireFile(stem + number + suffix);
    }
}

void CheckRequiredFiles() {
    PrintLine("");
    PrintLine("Checking for files...");
    // The program's own file is looked for here, not where it was loaded from.
    RequireFile("ZYMOLT.EXE");
    RequireFile("PIECE.DAT");
    CheckNumberedFiles("Examining Zymolt data files...", "ZYMOLT.DA", "", 5);
    CheckNumberedFiles("Examining levels...", "LEVEL", ".PIC", TopLevel);
}

static void ReportMissingFile(const std::string& name) {
    ClearScreen();
    PrintLine("Ooops!  You are missing 1 or more files necessary for this game to run.");
    PrintLine("Notify your source that you have been giving an incomplete package!");
    PrintLine("");
    PrintLine("File missing:  " + name);
    // The message stays on the start-up text screen as the program ends.
    RemoveBreakGuard();
    EndProgram(0);
}
