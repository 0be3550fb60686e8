// Moving a rectangle of character cells up or down, as the video BIOS's
// scroll functions do, in text mode and on the 8 x 8 cells of mode 13.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "machine/display.h"
#include "machine/lowlevel.h"
#include "machine/vga.h"

namespace {

// Copies the cells of columns left..right (0-based, inclusive) of grid row
// `from` onto grid row `to`.
void CopyRowCells(int from, int to, int left, int right) {
    const auto count = static_cast<size_t>(right - left + 1);
    if (vga.mode == 13) {
        for (int y = 0; y < 8; ++y) {
            std::memcpy(&vga.pixels[to * 8 + y][left * 8], &vga.pixels[from * 8 + y][left * 8],
                        count * 8);
        }
    } else {
        std::memcpy(&vga.textChar[to][left], &vga.textChar[from][left], count);
        std::memcpy(&vga.textAttr[to][left], &vga.textAttr[from][left], count);
    }
}

// Blanks the cells of columns left..right of grid row `row`.  In text mode a
// blank is a space in the fill attribute; in mode 13 a blank cell is filled
// with the background colour, index 0, which is what an erased cell (a
// printed space) holds.
void BlankRowCells(int row, int left, int right, uint8_t fillAttr) {
    const auto count = static_cast<size_t>(right - left + 1);
    if (vga.mode == 13) {
        for (int y = 0; y < 8; ++y) std::memset(&vga.pixels[row * 8 + y][left * 8], 0, count * 8);
    } else {
        std::memset(&vga.textChar[row][left], BlankChar, count);
        std::memset(&vga.textAttr[row][left], fillAttr, count);
    }
}

void ScrollWindow(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t lines,
                  bool up) {
    DisplayChange change;
    if (vga.mode != 0 && vga.mode != 13) return;  // mode 9 shows no text

    // Only the low 8 bits count, and the corners become 0-based in 8-bit
    // arithmetic (so a corner of 0 lies far outside the screen).
    const auto t = static_cast<uint8_t>((top & 0xFF) - 1);
    const auto l = static_cast<uint8_t>((left & 0xFF) - 1);
    const auto b = static_cast<uint8_t>((bottom & 0xFF) - 1);
    const auto r = static_cast<uint8_t>((right & 0xFF) - 1);
    auto count = static_cast<uint8_t>(lines & 0xFF);
    // Moving by the rectangle's height or more blanks it all, which the BIOS
    // is asked for with a count of 0.  The height is taken before clipping.
    const auto height = static_cast<uint8_t>(b - t + 1);
    if (count >= height) count = 0;

    // Corners beyond the screen are clipped to it; a rectangle that starts
    // beyond it, or whose corners are the wrong way round, holds no cells.
    const int rows = TextRows;
    const int columns = GridColumns(vga);
    const int top0 = t;
    const int left0 = l;
    const int bottom0 = std::min<int>(b, rows - 1);
    const int right0 = std::min<int>(r, columns - 1);
    if (top0 > bottom0 || left0 > right0) return;

    const uint8_t fillAttr = vga.textAttr[top0][left0];
    const int span = bottom0 - top0 + 1;
    const int shift = count == 0 ? span : std::min<int>(count, span);
    if (up) {
        for (int row = top0; row + shift <= bottom0; ++row)
            CopyRowCells(row + shift, row, left0, right0);
        for (int row = std::max(top0, bottom0 - shift + 1); row <= bottom0; ++row)
            BlankRowCells(row, left0, right0, fillAttr);
    } else {
        for (int row = bottom0; row - shift >= top0; --row)
            CopyRowCells(row - shift, row, left0, right0);
        for (int row = top0; row <= std::min(bottom0, top0 + shift - 1); ++row)
            BlankRowCells(row, left0, right0, fillAttr);
    }
}

}  // namespace

void ScrollWindowUp(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t lines) {
    ScrollWindow(top, left, bottom, right, lines, true);
}

void ScrollWindowDown(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t lines) {
    ScrollWindow(top, left, bottom, right, lines, false);
}
