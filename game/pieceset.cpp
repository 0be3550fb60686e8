// The piece-set file PIECE.DAT: its integrity sum and its loading into the
// shape table.
#include <cstdint>
#include <string>

#include "game/game.h"
#include "machine/console.h"
#include "machine/lowlevel.h"
#include "tables/tables.h"

namespace {

// The number of lines the loader needs: one per piece and rotation.
constexpr int16_t PieceSetLines = 32;

// Ends the program over a piece set that the loader cannot take.  The file
// is closed first so that nothing is left open behind the message.
[[noreturn]] void RefusePieceSet(const std::string& why) {
    CloseTextFile();
    ServiceFailure("PIECE.DAT is damaged: " + why);
}

}  // namespace

void CheckPieceSet() {
    int32_t sum = 0;
    int16_t counter = 0;

    PrintLine("Scanning for changed or defects in PIECE.DAT");
    // Leave a row free below the message for the running line count.
    MoveCursor(static_cast<int16_t>(CursorRow() + 1), 1);
    OpenTextFile("PIECE.DAT", TextFileMode::Read);
    while (EndOfTextFile() == 0) {
        counter = static_cast<int16_t>(counter + 1);
        const std::string line = ReadTextLine();
        sum = RoundToInt32(static_cast<double>(sum) + ParseNumber(line));
        MoveCursor(static_cast<int16_t>(CursorRow() - 1), 1);
        PrintLine(counter);
    }
    CloseTextFile();
    if (sum == PieceSetSum) return;

    ClearScreen();
    PrintLine("Trying to modify the piece data eh?  Didn't fool me!  Piece editor sold");
    PrintLine("seperately :)  But then again, if this game gets even a little bit popular");
    PrintLine("you probably will have this message cracked :(  -Rebooting to make cracking");
    PrintLine("interupt hehe...");
    WaitTicks(50);
    WarmRestart();
}

void LoadPieceSet() {
    OpenTextFile("PIECE.DAT", TextFileMode::Read);
    for (int16_t piece = 1; piece <= 8; ++piece) {
        for (int16_t rotation = 1; rotation <= 4; ++rotation) {
            if (EndOfTextFile() != 0) {
                RefusePieceSet("it has fewer than " + Trim(NumberText(PieceSetLines)) + " lines");
            }
            const std::string line = ReadTextLine();
            for (int k = 1; k <= 8; ++k) {
                const std::string cell = k <= static_cast<int>(line.size())
                                             ? line.substr(static_cast<size_t>(k - 1), 1)
                                             : std::string();
                PieceRowDigits[k] = static_cast<int16_t>(IntegerPart(ParseNumber(cell)));
            }
            // Every coordinate must name a box row or column (0 names the
            // unused index 0 and is harmless); check the whole line before
            // marking any of its cells.
            for (int k = 1; k <= 8; ++k) {
                if (PieceRowDigits[k] < 0 || PieceRowDigits[k] > 4) {
                    const int16_t lineNumber = static_cast<int16_t>((piece - 1) * 4 + rotation);
                    RefusePieceSet("line " + Trim(NumberText(lineNumber)) +
                                   " names a box cell outside 1 to 4");
                }
            }
            for (int k = 1; k <= 7; k += 2) {
                PieceShape[piece][PieceRowDigits[k]][PieceRowDigits[k + 1]][rotation] = -1;
            }
        }
    }
    CloseTextFile();
}
