// Where a game stands on the screen.  Character cells are (row, column) from 1
// on the 40 x 25 grid of graphics mode 13, and the well table's coordinates
// are the screen's; the progress bar is in pixels (x, y) from 0.  The level
// pictures (tools/make_pictures) frame exactly these places.
#pragma once

#include <cstdint>

#include "machine/grid.h"

// The well: 14 columns by 18 rows.
constexpr int16_t WellLeft = 2;
constexpr int16_t WellRight = 15;
constexpr int16_t WellWidth = WellRight - WellLeft + 1;
constexpr int16_t WellTop = 3;      // a piece's box never rises above this row
constexpr int16_t WellBottom = 20;  // the lowest well row; below it pieces enter
// Full rows are looked for from the grid's first row down to WellBottom.
constexpr int16_t ScanTop = 1;
// Clearing and redrawing the settled blocks start one row above the well,
// where the bomb's area reaches.
constexpr int16_t SettledTop = WellTop - 1;

// A new piece's box: its top row, one row higher for a piece whose first
// rotation fills the box's bottom row; a piece blocked at either ends the game.
constexpr int16_t StartColumn = 6;
constexpr int16_t StartRow = 21;
constexpr int16_t StartRowTall = 20;

// The box of the next piece beside the well, placed like the start.
constexpr int16_t PreviewColumn = 19;
constexpr int16_t PreviewTop = 18;
constexpr int16_t PreviewTopTall = 17;

// The score text, and the level number (as a number: sign cell, digits).
constexpr int16_t ScoreRow = 13;
constexpr int16_t ScoreColumn = 19;
constexpr int16_t LevelRow = 14;
constexpr int16_t LevelColumn = 24;
constexpr int16_t LevelColour = 13;

// Every settled block is redrawn in this colour after a new level picture.
constexpr int16_t SettledColour = 16;
// The blocks that the bomb clears flash in this colour first.
constexpr int16_t BombFlashColour = 3;

// The progress bar: two pixel rows from BarLeft to BarRight for each removed
// row, the first pair at y BarBase - 2 and BarBase - 1, each next pair above.
constexpr int32_t BarLeft = 191;
constexpr int32_t BarRight = 215;
constexpr int32_t BarBase = 162;
constexpr int16_t BarColour = 3;
// The bar counter grows by 2 a row; the 19th row since the last level change
// brings it to BarForLevelChange and the next level instead of a bar step.
constexpr int16_t BarForLevelChange = 38;

// ---- The places that the level pictures frame -----------------------------
// The score text is at most the cap's, "2OOOOOOOOO"; the level number at most
// " 10 " (sign cell, digits and the space after them).
constexpr int16_t ScoreWidth = 10;
constexpr int16_t LevelWidth = 4;
// A piece's box is four cells square.  No piece reaches below the bottom row
// of a box at the tall start: the others start a row lower, but their box's
// bottom row is empty.
constexpr int16_t PieceBoxSize = 4;
constexpr int16_t LowestPieceRow = StartRowTall + PieceBoxSize - 1;

// Where the game prints or draws: the well with the rows above it (the full
// row scan) and the spawn zone below it; the score; the level number; the
// preview at its taller place.  The walls stand in the columns either side
// of the well.
constexpr CellArea WellArea = {ScanTop, WellLeft, LowestPieceRow, WellRight};
constexpr CellArea ScoreArea = {ScoreRow, ScoreColumn, ScoreRow, ScoreColumn + ScoreWidth - 1};
constexpr CellArea LevelArea = {LevelRow, LevelColumn, LevelRow, LevelColumn + LevelWidth - 1};
constexpr CellArea PreviewArea = {PreviewTopTall, PreviewColumn, PreviewTopTall + PieceBoxSize - 1,
                                  PreviewColumn + PieceBoxSize - 1};
// The bar up to its last step before a level change.
constexpr PixelBox BarBox = {BarLeft, BarBase - BarForLevelChange + 2, BarRight, BarBase - 1};
