// The screen's character cells as a player reads them, the same for every
// host that reports them: zymolt-sim's cells snapshots and the browser
// page's screen rows.
#pragma once

#include <vector>

struct Vga;

struct ScreenCell {
    char32_t character;  // Unicode: code page 437 mapped, U+FFFD for no character
    int colour;          // the foreground colour, -1 for no character
};

// The cells of row `row` (1-25).  Text mode: the 80 text cells, each with the
// low nibble of its attribute.  Mode 13: the 40 cells recognised from their
// pixels (RecogniseCell); a blank cell is a space in colour 0, and a cell
// that is no glyph in one colour is U+FFFD in colour -1.  Any other mode shows
// no cells.
std::vector<ScreenCell> ScreenRowCells(const Vga& v, int row);
