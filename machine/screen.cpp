// Text output on the character grid: the cursor, the colour, PrintLine and the
// teletype output of a file listing.

#include <cstring>
#include <string>

#include "machine/console.h"
#include "machine/display.h"
#include "machine/font.h"
#include "machine/internal.h"
#include "machine/vga.h"

// The last row that text output scrolls; row 25 below it is never moved.
constexpr int ScrollBottomRow = 24;

// Draws one character into the cell at the cursor (the cursor stays).
static void PutCharLocked(uint8_t ch) {
    const int row = vga.cursorRow - 1;
    const int column = vga.cursorColumn - 1;
    if (vga.mode == 13) {
        // The whole 8 x 8 cell is replaced: set bits in the foreground
        // colour, clear bits in index 0.
        const auto colour = static_cast<uint8_t>(vga.colour & 0xFF);
        for (int y = 0; y < 8; ++y) {
            const uint8_t bits = Font8x8[ch][y];
            uint8_t* out = &vga.pixels[row * 8 + y][column * 8];
            for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) != 0 ? colour : 0;
        }
    } else if (vga.mode == 0) {
        vga.textChar[row][column] = ch;
        vga.textAttr[row][column] = TextAttribute(vga.colour);
    }
    // Mode 9 shows no text.
}

// Moves text rows first..last (1-based) of the current mode up by one text
// row and blanks the last one.
static void ScrollRowsUpLocked(int first, int last) {
    if (vga.mode == 13) {
        std::memmove(vga.pixels[(first - 1) * 8], vga.pixels[first * 8],
                     static_cast<size_t>(last - first) * 8 * GraphicsWidth);
        std::memset(vga.pixels[(last - 1) * 8], 0, 8 * GraphicsWidth);
    } else if (vga.mode == 0) {
        std::memmove(vga.textChar[first - 1], vga.textChar[first],
                     static_cast<size_t>(last - first) * TextColumns);
        std::memmove(vga.textAttr[first - 1], vga.textAttr[first],
                     static_cast<size_t>(last - first) * TextColumns);
        std::memset(vga.textChar[last - 1], BlankChar, TextColumns);
        std::memset(vga.textAttr[last - 1], BlankAttr, TextColumns);
    }
}

// The line break of text output: column 1 of the next row; on row 24 rows
// 1-24 move up one text row, row 24 becomes blank and the cursor stays on row
// 24.  A break from row 25 is treated like one from row 24: row 25 lies
// outside the scrolling area, so the output carries on at the bottom of that
// area.
static void BreakLineLocked() {
    vga.cursorColumn = 1;
    if (vga.cursorRow >= ScrollBottomRow) {
        ScrollRowsUpLocked(1, ScrollBottomRow);
        vga.cursorRow = ScrollBottomRow;
    } else {
        ++vga.cursorRow;
    }
}

void SetColour(int16_t colour) {
    std::lock_guard<std::mutex> lock(VgaMutex);
    vga.colour = colour;
}

void MoveCursor(int16_t row, int16_t column) {
    int columns = 0;
    {
        std::lock_guard<std::mutex> lock(VgaMutex);
        columns = GridColumns(vga);
    }
    if (row < 1 || row > TextRows || column < 1 || column > columns) {
        ServiceFailure("Illegal function call");
    }
    DisplayChange change;
    vga.cursorRow = row;
    vga.cursorColumn = column;
}

int16_t CursorRow() {
    std::lock_guard<std::mutex> lock(VgaMutex);
    return vga.cursorRow;
}

int16_t CursorColumn() {
    std::lock_guard<std::mutex> lock(VgaMutex);
    return vga.cursorColumn;
}

void PrintLine(const std::string& text) {
    DisplayChange change;
    const int columns = GridColumns(vga);
    // A cursor left beyond the grid (by output in a wider mode) starts on a
    // new row.
    if (vga.cursorColumn > columns) BreakLineLocked();
    bool pastEnd = false;
    for (const char c : text) {
        // The cursor moves on to the next row only when another character
        // follows, so an item that exactly fills the row breaks just once.
        if (pastEnd) {
            BreakLineLocked();
            pastEnd = false;
        }
        PutCharLocked(static_cast<uint8_t>(c));
        if (vga.cursorColumn == columns)
            pastEnd = true;
        else
            ++vga.cursorColumn;
    }
    BreakLineLocked();
}

void PrintLine(int16_t number) {
    PrintLine(NumberText(number) + " ");
}

void PrintLine(int32_t number) {
    PrintLine(NumberText(number) + " ");
}

// The system's character output on the text screen.  Unlike PrintLine it
// wraps as soon as column 80 is written and scrolls all 25 rows.
static void TeletypeLineFeedLocked() {
    if (vga.cursorRow < TextRows) {
        ++vga.cursorRow;
    } else {
        ScrollRowsUpLocked(1, TextRows);
    }
}

static void TeletypePutLocked(uint8_t ch) {
    PutCharLocked(ch);
    if (vga.cursorColumn < TextColumns) {
        ++vga.cursorColumn;
    } else {
        vga.cursorColumn = 1;
        TeletypeLineFeedLocked();
    }
}

void TeletypeWrite(const std::string& bytes) {
    DisplayChange change;
    if (vga.mode != 0) return;
    if (vga.cursorColumn > TextColumns) vga.cursorColumn = TextColumns;
    for (const char c : bytes) {
        switch (static_cast<uint8_t>(c)) {
            case 13:
                vga.cursorColumn = 1;
                break;
            case 10:
                TeletypeLineFeedLocked();
                break;
            case 8:
                if (vga.cursorColumn > 1) --vga.cursorColumn;
                break;
            case 9:
                // Spaces up to the next tab stop (columns 9, 17, ...).
                do {
                    TeletypePutLocked(' ');
                } while ((vga.cursorColumn - 1) % 8 != 0);
                break;
            case 7:
                break;
            default:
                TeletypePutLocked(static_cast<uint8_t>(c));
                break;
        }
    }
}
