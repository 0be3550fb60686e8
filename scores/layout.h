// Where the high scores stand on the screen: the table over its picture
// ZYMOLT.DA3 and the name field over ZYMOLT.DA5.  Character cells are (row,
// column) from 1 on the 40 x 25 grid; the pictures (tools/make_pictures)
// leave these places clear.
#pragma once

#include <cstdint>

#include "machine/grid.h"
#include "machine/vga.h"
#include "tables/tables.h"

// The high-score table: a heading row, then one row per place from
// TableFirstRow, each value under its heading.  Numbers keep their sign cell.
constexpr int16_t TableHeadingRow = 10;
constexpr int16_t TableFirstRow = 12;
constexpr int16_t TableNameColumn = 3;  // the heading starts here too
constexpr int16_t TableScoreColumn = 13;
constexpr int16_t TableLevelColumn = 24;
constexpr int16_t TableLinesColumn = 31;
constexpr int16_t TableHeadingColour = 14;
constexpr int16_t TableNameColour = 4;
constexpr int16_t TableScoreColour = 7;
constexpr int16_t TableLevelColour = 8;
constexpr int16_t TableLinesColour = 9;

// The name of a new high score: prompt and field, at most NameLength
// characters.
constexpr char NamePrompt[] = ">";
constexpr int NamePromptLength = static_cast<int>(sizeof NamePrompt) - 1;
constexpr int16_t NameFieldRow = 23;
constexpr int16_t NameFieldColumn = 5;
constexpr int16_t NamePromptColour = 4;
constexpr int16_t NameFieldColour = 32;
constexpr int16_t NameLength = 10;

// ---- The places that the pictures leave clear ------------------------------
// The table from its heading to the last place, as far from the right edge of
// the 40 columns as it starts from the left one: the heading and the widest
// numbers end in column 37.
constexpr CellArea TableArea = {TableHeadingRow, TableNameColumn,
                                TableFirstRow + HighScorePlaces - 1,
                                GraphicsColumns + 1 - TableNameColumn};
// The prompt and the room for the name.
constexpr CellArea NameArea = {NameFieldRow, NameFieldColumn, NameFieldRow,
                               NameFieldColumn + NamePromptLength + NameLength - 1};
