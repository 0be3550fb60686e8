// Where a game stands on the screen.  Character cells are (row, column) from 1
// on the 40 x 25 grid of graphics mode 13, and the well table's coordinates
// are the screen's; the progress bar is in pixels (x, y) from 0.  The level
// pictures (tools/make_pictures) frame exactly these places.
#pragma once

#include <cstdint>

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
