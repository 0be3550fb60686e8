// The well and the drawing of pieces, the level picture and the level number.
#include <cstdint>
#include <string>

#include "game/cells.h"
#include "game/game.h"
#include "machine/console.h"
#include "pictures/showbmp.h"
#include "tables/tables.h"

namespace {

constexpr char FullBlock = static_cast<char>(219);
constexpr char BombGlyph = static_cast<char>(235);

}  // namespace

void DrawPiece(int16_t row, int16_t column, int16_t piece, int16_t colour, int16_t rotation) {
    SetColour(colour);
    const std::string glyph(1, piece < BombPiece ? FullBlock : BombGlyph);
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            if (ShapeCell(piece, i, j, rotation) == -1) {
                MoveCursor(static_cast<int16_t>(row + i - 1), static_cast<int16_t>(column + j - 1));
                PrintLine(glyph);
            }
        }
    }
}

void ShowLevelPicture(int16_t level) {
    int16_t error = 0;
    // A missing or broken picture leaves the screen as it is; the game goes on.
    ShowPicture("LEVEL" + Trim(NumberText(level)) + ".PIC", 0, 0, error);
}

void ShowLevel() {
    SetColour(13);
    MoveCursor(14, 24);
    PrintLine(Level);
}

void ClearWell() {
    for (int row = 2; row <= 25; ++row) {
        for (int column = 2; column <= 15; ++column) Well[row][column] = 0;
    }
}

void RedrawSettled() {
    const std::string block(1, FullBlock);
    for (int16_t row = 2; row <= 20; ++row) {
        for (int16_t column = 2; column <= 15; ++column) {
            if (Well[row][column] != 0) {
                SetColour(16);
                MoveCursor(row, column);
                PrintLine(block);
            }
        }
    }
}
