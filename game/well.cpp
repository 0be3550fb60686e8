// The well and the drawing of pieces, the level picture and the level number.
#include <cstdint>
#include <iterator>
#include <string>

#include "game/cells.h"
#include "game/game.h"
#include "game/layout.h"
#include "machine/console.h"
#include "pictures/showbmp.h"
#include "tables/tables.h"

namespace {

constexpr char BombGlyph = static_cast<char>(235);

}  // namespace

void DrawPiece(int16_t row, int16_t column, int16_t piece, int16_t colour, int16_t rotation) {
    SetColour(colour);
    const std::string glyph(1, piece < BombPiece ? FullBlock : BombGlyph);
    for (int i = 1; i <= PieceBoxSize; ++i) {
        for (int j = 1; j <= PieceBoxSize; ++j) {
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
    SetColour(LevelColour);
    MoveCursor(LevelRow, LevelColumn);
    PrintLine(Level);
}

void ClearWell() {
    // Down to the table's last row: a piece that locked low may have left
    // blocks below the well.
    for (int row = SettledTop; row < std::ssize(Well); ++row) {
        for (int column = WellLeft; column <= WellRight; ++column) Well[row][column] = 0;
    }
}

void RedrawSettled() {
    const std::string block(1, FullBlock);
    for (int16_t row = SettledTop; row <= WellBottom; ++row) {
        for (int16_t column = WellLeft; column <= WellRight; ++column) {
            if (Well[row][column] != 0) {
                SetColour(SettledColour);
                MoveCursor(row, column);
                PrintLine(block);
            }
        }
    }
}
