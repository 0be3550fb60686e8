// The display services: text output and its wrap and scroll rules, the cursor,
// drawing with and without the logical window, window scrolling, palettes,
// rendering and the reading back of characters.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machine/console.h"
#include "machine/font.h"
#include "machine/internal.h"
#include "machine/lowlevel.h"
#include "machine/vga.h"
#include "tests/support/machine_fixture.h"

namespace {

const char Block = '\xDB';  // the full block, 219

// Helpers that fill the emulated VGA buffers with recognisable content and inspect them
// afterwards, shared by the tests below.
class MachineScreenTest : public MachineTest {
  protected:
    // Every text cell gets its own character and attribute: rows are told
    // apart by the letter, columns by the attribute.
    void FillTextScreen() {
        // Row index r holds the letter 'A'+r, so screen row n (1-based) shows 'A'+n-1. Column
        // index c holds attribute 1+c, so column 1 has attribute 1 and no cell has attribute 0.
        for (int r = 0; r < TextRows; ++r) {
            for (int c = 0; c < TextColumns; ++c) {
                vga.textChar[r][c] = static_cast<uint8_t>('A' + r);
                vga.textAttr[r][c] = static_cast<uint8_t>(1 + c);
            }
        }
    }
    // Every pixel gets a non-zero index depending on its place.
    void FillPixels() {
        for (int y = 0; y < GraphicsHeight; ++y) {
            for (int x = 0; x < GraphicsWidth; ++x) {
                // The index is 1 + (x*7 + y*13) % 255, which lies in 1..255. A pixel that reads 0
                // afterwards must therefore have been cleared by the code under test.
                vga.pixels[y][x] = static_cast<uint8_t>(1 + (x * 7 + y * 13) % 255);
            }
        }
    }
    int CountPixels(uint8_t index) const {
        int n = 0;
        for (int y = 0; y < GraphicsHeight; ++y) {
            for (int x = 0; x < GraphicsWidth; ++x) n += vga.pixels[y][x] == index ? 1 : 0;
        }
        return n;
    }
    // True when every pixel of the mode-13 cell has this index.
    bool CellIs(int row, int column, uint8_t index) const {
        // Row and column are 1-based and map to an 8×8 pixel block. For example, cell (5, 7)
        // covers pixel rows 32..39 and pixel columns 48..55.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (vga.pixels[(row - 1) * 8 + y][(column - 1) * 8 + x] != index) return false;
            }
        }
        return true;
    }
};

// After the fixture's set-up, the screen is text mode 0 with a blank cell in attribute 7 in the
// middle of the screen.
TEST_F(MachineScreenTest, StartsInBlankTextModeWithCursorHome) {
    EXPECT_EQ(vga.mode, 0);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(vga.textChar[12][40], 32);
    EXPECT_EQ(vga.textAttr[12][40], 7);
}

// Mode 13 has 40 columns (320 pixels / 8) and mode 0 has 80. A text exactly one row long must
// leave the cursor at row 2, column 1, not row 3. The wrap after the last column and the line
// break count as one.
TEST_F(MachineScreenTest, PrintLineWrapsPastTheLastColumnAndBreaksOnce) {
    struct Case {
        int16_t mode;
        int width;
    };
    for (const Case& k : {Case{13, 40}, Case{0, 80}}) {
        SCOPED_TRACE(k.mode);
        // Exactly one row: the line breaks once, not twice.
        SetScreenMode(k.mode);
        PrintLine(std::string(static_cast<size_t>(k.width), Block));
        EXPECT_EQ(CursorRow(), 2);
        EXPECT_EQ(CursorColumn(), 1);

        // Five more than a row: the rest goes on at column 1 of the next row.
        SetScreenMode(k.mode);
        MoveCursor(3, 1);
        PrintLine(std::string(static_cast<size_t>(k.width + 5), Block));
        if (k.mode == 13) {
            EXPECT_EQ(GraphicsRow(3), std::string(40, Block));
            EXPECT_EQ(GraphicsRow(4), std::string(5, Block));
        } else {
            EXPECT_EQ(TextRow(3), std::string(80, Block));
            EXPECT_EQ(TextRow(4), std::string(5, Block));
        }
        EXPECT_EQ(CursorRow(), 5);
        EXPECT_EQ(CursorColumn(), 1);

        // Starting in the middle of a row.
        SetScreenMode(k.mode);
        // Starting at column width-1, two blocks fill the last two columns and the third wraps to
        // row 2. Row 1 therefore begins with width-2 spaces, 38 in mode 13 and 78 in mode 0.
        MoveCursor(1, static_cast<int16_t>(k.width - 1));
        PrintLine(std::string(3, Block));
        if (k.mode == 13) {
            EXPECT_EQ(GraphicsRow(1), std::string(38, ' ') + std::string(2, Block));
            EXPECT_EQ(GraphicsRow(2), std::string(1, Block));
        } else {
            EXPECT_EQ(TextRow(1), std::string(78, ' ') + std::string(2, Block));
            EXPECT_EQ(TextRow(2), std::string(1, Block));
        }
        EXPECT_EQ(CursorRow(), 3);
    }
}

// With the filled screen, "xy" lands in row 24 (letter X) at columns 5..6. The line break then
// scrolls rows 1..24 up by one, so row 23 holds the old row 24 and row 24 is blanked in attribute
// 7. Row 25 (letter Y) is not part of the scroll.
TEST_F(MachineScreenTest, PrintLineOnRow24ScrollsRowsOneTo24AndLeavesRow25) {
    FillTextScreen();
    MoveCursor(24, 5);
    PrintLine("xy");
    // After the scroll, row r holds what row r+1 held, which is letter 'A'+r.
    for (int r = 1; r <= 22; ++r)
        EXPECT_EQ(TextRow(r), std::string(80, static_cast<char>('A' + r))) << r;
    EXPECT_EQ(TextRow(23), "XXXXxyXX" + std::string(72, 'X'));
    EXPECT_EQ(TextRow(24), "");
    EXPECT_EQ(vga.textAttr[23][0], 7);
    EXPECT_EQ(TextRow(25), std::string(80, 'Y'));
    EXPECT_EQ(CursorRow(), 24);
    EXPECT_EQ(CursorColumn(), 1);

    // A text that wraps on row 24 scrolls once for the wrap and once for the
    // line break.
    SetScreenMode(0);
    // "ab" fills columns 79..80, and the wrap scrolls once so "c" starts the new row 24. The line
    // break scrolls again, which leaves "ab" on row 22 and "c" on row 23.
    MoveCursor(24, 79);
    PrintLine("abc");
    EXPECT_EQ(TextRow(22), std::string(78, ' ') + "ab");
    EXPECT_EQ(TextRow(23), "c");
    EXPECT_EQ(TextRow(24), "");
    EXPECT_EQ(CursorRow(), 24);

    // Output on row 25 stays there; the line break carries on at the bottom
    // of the scrolling area.
    SetScreenMode(0);
    FillTextScreen();
    // "z" overwrites the first cell of row 25. The line break then scrolls rows 1..24, so row 23
    // gets the X row that was row 24 and the cursor ends on row 24.
    MoveCursor(25, 1);
    PrintLine("z");
    EXPECT_EQ(TextRow(25), std::string("z").append(79, 'Y'));
    EXPECT_EQ(TextRow(23), std::string(80, 'X'));
    EXPECT_EQ(TextRow(24), "");
    EXPECT_EQ(CursorRow(), 24);
    EXPECT_EQ(CursorColumn(), 1);
}

// In mode 13 one text row is 8 pixel rows. Pixel rows 0..183 take the old 8..191, text row 24
// (pixels 184..191) becomes index 0, and row 25 (pixels 192..199) is left as it was.
TEST_F(MachineScreenTest, PrintLineScrollInGraphicsModeMovesEightPixelRows) {
    SetScreenMode(13);
    FillPixels();
    uint8_t before[GraphicsHeight][GraphicsWidth];
    std::memcpy(before, vga.pixels, sizeof before);
    MoveCursor(24, 1);
    PrintLine("");
    for (int y = 0; y < 184; ++y) {
        ASSERT_EQ(std::memcmp(vga.pixels[y], before[y + 8], GraphicsWidth), 0) << y;
    }
    for (int c = 1; c <= 40; ++c) EXPECT_TRUE(CellIs(24, c, 0)) << c;
    for (int y = 192; y < 200; ++y) {
        EXPECT_EQ(std::memcmp(vga.pixels[y], before[y], GraphicsWidth), 0) << y;
    }
}

// Values are printed through both the int16_t and the int32_t overload, chosen by the wide flag,
// and each is followed by exactly one written space.
TEST_F(MachineScreenTest, NumbersArePrintedWithSignCellAndOneTrailingSpace) {
    struct Case {
        bool wide;
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, " 0 "},
        {false, 415, " 415 "},
        {false, -7, "-7 "},
        {false, -32768, "-32768 "},
        {true, -1, "-1 "},
        {true, 2000000000, " 2000000000 "},
        {true, INT32_MIN, "-2147483648 "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        SetScreenMode(0);
        // Marks show that the trailing space is written, not just skipped.
        MoveCursor(2, 1);
        PrintLine(std::string(20, '#'));
        MoveCursor(2, 1);
        if (k.wide)
            PrintLine(k.value);
        else
            PrintLine(static_cast<int16_t>(k.value));
        const std::string expected = k.text;
        EXPECT_EQ(TextRow(2), expected + std::string(20 - expected.size(), '#'));
        EXPECT_EQ(CursorRow(), 3);
    }
}

// Colours 0..15 become the foreground nibble directly. Colours 16..31 set the blink bit 0x80 plus
// colour-16: 20 gives 0x80 | 4 = 0x84, and 31 gives 0x8F. The background is 0 in every case here.
TEST_F(MachineScreenTest, TextModeAttributeComesFromTheColour) {
    struct Case {
        int16_t colour;
        uint8_t attribute;
    };
    for (const Case& k : {Case{7, 0x07}, Case{14, 0x0E}, Case{20, 0x84}, Case{31, 0x8F}}) {
        SetColour(k.colour);
        MoveCursor(1, 1);
        PrintLine("Q");
        EXPECT_EQ(vga.textChar[0][0], 'Q');
        EXPECT_EQ(vga.textAttr[0][0], k.attribute) << k.colour;
    }
}

// A printed character in mode 13 overwrites all 64 pixels of its cell, background included. A
// space therefore resets the filled cell to index 0 and does not leave the earlier pixels
// underneath.
TEST_F(MachineScreenTest, GraphicsTextReplacesTheWholeCell) {
    SetScreenMode(13);
    FillPixels();
    SetColour(300);  // only the low 8 bits count as the index: 44
    MoveCursor(5, 7);
    PrintLine(std::string(1, Block));
    EXPECT_TRUE(CellIs(5, 7, 44));
    MoveCursor(5, 7);
    PrintLine(" ");
    EXPECT_TRUE(CellIs(5, 7, 0));
    // Pixel (row 32, column 56) is the top-left pixel of cell (5, 8), the neighbour to the right.
    EXPECT_NE(vga.pixels[4 * 8][7 * 8], 0);  // the next cell is untouched
}

// Mode 9 keeps no character buffer, yet the cursor still advances. It renders as a 640×350 picture
// of opaque black, 0xFF000000.
TEST_F(MachineScreenTest, ModeNineShowsNothingButKeepsTheCursor) {
    SetScreenMode(9);
    PrintLine("hello");
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(TextRow(1), "");
    int width = 0, height = 0;
    std::vector<uint32_t> out(MaxRenderPixels, 1);
    RenderVga(vga, out.data(), width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 350);
    for (int i = 0; i < width * height; ++i) ASSERT_EQ(out[i], 0xFF000000u) << i;
}

// The grid is 40×25 in mode 13 and 80×25 in modes 0 and 9. In these expectations RunToEnd gives -1
// when the call simply returns and 1 when it ended the program.
TEST_F(MachineScreenTest, MoveCursorOutsideTheGridEndsTheProgram) {
    struct Case {
        int16_t mode;
        int16_t row;
        int16_t column;
        bool legal;
    };
    const Case cases[] = {
        {13, 1, 1, true},   {13, 25, 40, true}, {13, 1, 41, false}, {13, 0, 1, false},
        {13, 26, 1, false}, {13, 5, 0, false},  {13, -1, 3, false}, {0, 25, 80, true},
        {0, 1, 81, false},  {0, 26, 80, false}, {9, 25, 80, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.mode << ": " << k.row << "," << k.column);
        SetScreenMode(k.mode);
        const int status = RunToEnd([&] { MoveCursor(k.row, k.column); });
        if (k.legal) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(CursorRow(), k.row);
            EXPECT_EQ(CursorColumn(), k.column);
        } else {
            EXPECT_EQ(status, 1);
        }
    }
}

// Mode numbers other than those used in this file (0, 9, 13) end the program, here 12 and -13.
TEST_F(MachineScreenTest, UnknownScreenModeEndsTheProgram) {
    EXPECT_EQ(RunToEnd([] { SetScreenMode(12); }), 1);
    EXPECT_EQ(RunToEnd([] { SetScreenMode(-13); }), 1);
}

// A mode switch resets the palette (entry 0 goes back to blue 0 after being set to 1,2,3), turns
// the logical window off, clears every pixel and sends the cursor home, even when the mode stays
// 13.
TEST_F(MachineScreenTest, ModeSwitchResetsScreenPaletteWindowAndCursor) {
    SetScreenMode(13);
    const uint8_t rgb[3] = {1, 2, 3};
    SetPaletteBlock(0, 1, rgb);
    SetLogicalWindow(639, 399);
    SetPixel(10, 10, 5);
    MoveCursor(7, 7);
    SetScreenMode(13);
    EXPECT_EQ(CountPixels(0), GraphicsWidth * GraphicsHeight);
    EXPECT_EQ(vga.palette[0][2], 0);
    EXPECT_FALSE(vga.logicalWindow);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
}

// Unlike a mode switch, ClearScreen blanks the pixels and homes the cursor but keeps the palette,
// the colour and the logical window. The block printed afterwards is in colour 14.
TEST_F(MachineScreenTest, ClearScreenKeepsPaletteColourAndWindow) {
    SetScreenMode(13);
    const uint8_t rgb[3] = {10, 20, 30};
    SetPaletteBlock(14, 1, rgb);
    SetLogicalWindow(639, 399);
    FillPixels();
    SetColour(14);
    MoveCursor(9, 9);
    ClearScreen();
    EXPECT_EQ(CountPixels(0), GraphicsWidth * GraphicsHeight);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(vga.palette[14][0], 10);
    EXPECT_EQ(vga.palette[14][2], 30);
    EXPECT_TRUE(vga.logicalWindow);
    PrintLine(std::string(1, Block));
    EXPECT_TRUE(CellIs(1, 1, 14));

    // Text mode: every row blank again.
    SetScreenMode(0);
    FillTextScreen();
    ClearScreen();
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(TextRow(r), "") << r;
}

// Only the low 8 bits of the colour are used, so 258 becomes 2. Coordinates off the 320×200
// screen, including the int32 extremes, are dropped, and exactly the two in-range pixels change.
TEST_F(MachineScreenTest, SetPixelClipsAndUsesTheLowEightBits) {
    SetScreenMode(13);
    SetPixel(0, 0, 1);
    SetPixel(319, 199, 258);
    SetPixel(-1, 5, 3);
    SetPixel(320, 5, 3);
    SetPixel(5, 200, 3);
    SetPixel(INT32_MIN, INT32_MAX, 3);
    EXPECT_EQ(vga.pixels[0][0], 1);
    EXPECT_EQ(vga.pixels[199][319], 2);
    EXPECT_EQ(CountPixels(0), GraphicsWidth * GraphicsHeight - 2);
}

// With the window on, a physical coordinate is logical × 319 / right (and × 199 / bottom for y),
// rounded with halves going up. For example, 320 × 319 / 639 = 159.75 gives 160, and 200 × 319 /
// 400 = 159.5 also gives 160. Results outside the screen are dropped.
TEST_F(MachineScreenTest, LogicalWindowMapsOntoTheWholeScreen) {
    struct Case {
        float right, bottom;
        int32_t x, y;
        int px, py;  // -1: off the screen
    };
    const Case cases[] = {
        {639, 399, 0, 0, 0, 0},         {639, 399, 639, 399, 319, 199},
        {639, 399, 2, 2, 1, 1},         {639, 399, 1, 1, 0, 0},  // 0.499 and 0.499 round down
        {639, 399, 320, 200, 160, 100},                          // 159.75, 99.75
        {400, 250, 200, 125, 160, 100},                          // exactly 159.5 and 99.5: up
        {319, 199, 123, 45, 123, 45},                            // identity
        {639, 399, 641, 10, -1, -1},                             // beyond the right edge
        {639, 399, -1, 10, 0, 5},                                // -0.499 rounds to 0
        {639, 399, -2, 10, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.right << "x" << k.bottom << ": " << k.x << "," << k.y);
        SetScreenMode(13);
        SetLogicalWindow(k.right, k.bottom);
        SetPixel(k.x, k.y, 9);
        if (k.px < 0) {
            EXPECT_EQ(CountPixels(9), 0);
        } else {
            EXPECT_EQ(CountPixels(9), 1);
            EXPECT_EQ(vga.pixels[k.py][k.px], 9);
        }
    }
}

// A zero right edge gives no extent to scale by, and a NaN bottom gives no usable scale. Both end
// the program.
TEST_F(MachineScreenTest, LogicalWindowWithoutExtentEndsTheProgram) {
    SetScreenMode(13);
    EXPECT_EQ(RunToEnd([] { SetLogicalWindow(0, 199); }), 1);
    SetScreenMode(13);
    EXPECT_EQ(RunToEnd([] { SetLogicalWindow(319, NAN); }), 1);
}

// Checks that the pixels with `index` form the line from (x1, y1) to (x2, y2)
// as far as it lies on the screen: one pixel for every step along the longer
// axis, each within half a pixel of the exact line.
void ExpectLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t index) {
    SCOPED_TRACE(testing::Message() << "line " << x1 << "," << y1 << " - " << x2 << "," << y2);
    // The longer axis is the major one, so each major step must hold exactly one line pixel. Hits
    // are gathered per major coordinate by scanning the whole minor axis.
    const bool alongX = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    const int majorSize = alongX ? GraphicsWidth : GraphicsHeight;
    const int minorSize = alongX ? GraphicsHeight : GraphicsWidth;
    const int64_t a1 = alongX ? x1 : y1, a2 = alongX ? x2 : y2;
    const int64_t m1 = alongX ? y1 : x1, m2 = alongX ? y2 : x2;
    for (int major = 0; major < majorSize; ++major) {
        std::vector<int> hits;
        for (int minor = 0; minor < minorSize; ++minor) {
            const uint8_t p = alongX ? vga.pixels[minor][major] : vga.pixels[major][minor];
            if (p == index) hits.push_back(minor);
        }
        const bool onLine = major >= std::min(a1, a2) && major <= std::max(a1, a2);
        // The exact minor coordinate comes from linear interpolation between the ends. A single
        // point (a1 == a2) uses m1 directly, which avoids dividing by zero.
        double exact = static_cast<double>(m1);
        if (a1 != a2) {
            exact = static_cast<double>(m1) + static_cast<double>(m2 - m1) *
                                                  static_cast<double>(major - a1) /
                                                  static_cast<double>(a2 - a1);
        }
        const bool visible = onLine && std::round(exact) >= 0 && std::round(exact) < minorSize;
        // Steps off the line, or whose exact point rounds off the screen and has no hit, must stay
        // empty. An off-screen step that does have a hit still goes to the half-pixel check. For
        // example, exact -0.5 rounds to -1, yet a pixel at 0 is within 0.5 of it.
        if (!onLine || (!visible && hits.empty())) {
            EXPECT_TRUE(hits.empty()) << "stray pixel at major " << major;
            continue;
        }
        ASSERT_EQ(hits.size(), 1u) << "major " << major;
        EXPECT_LE(std::fabs(hits[0] - exact), 0.5) << "major " << major;
    }
}

// The int32 extremes make ends that lie billions of pixels off the screen. ExpectLine works in
// int64, so its own differences cannot overflow.
TEST_F(MachineScreenTest, DrawLineIncludesBothEndsAndClipsToTheScreen) {
    struct Case {
        int32_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {191, 150, 215, 150},          // the progress bar's kind of line
        {215, 151, 191, 151},          // drawn the other way
        {5, 5, 5, 5},                  // a single point
        {10, 20, 13, 30},              // steep
        {300, 190, 0, 3},              // shallow, leftwards and up
        {-50, 10, 400, 10},            // sticks out at both ends
        {-10, -10, 10, 10},            // starts off the screen
        {-100, -37, 500, 263},         // crosses the screen corner to corner
        {100, -5000, 120, 5000},       // long and steep
        {INT32_MIN, 7, INT32_MAX, 7},  // as long as it gets
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {400, 50, 500, 60},  // entirely off the screen
    };
    for (const Case& k : cases) {
        SetScreenMode(13);
        DrawLine(k.x1, k.y1, k.x2, k.y2, 3);
        ExpectLine(k.x1, k.y1, k.x2, k.y2, 3);
    }
    SetScreenMode(13);
    DrawLine(191, 150, 215, 150, 3);
    // Columns 191..215 inclusive make 25 pixels, so both ends are drawn.
    EXPECT_EQ(CountPixels(3), 25);
    EXPECT_EQ(vga.pixels[150][191], 3);
    EXPECT_EQ(vga.pixels[150][215], 3);
}

// The line is given in the 640×400 logical space set here and must land on one full physical row.
TEST_F(MachineScreenTest, DrawLineTakesLogicalCoordinatesUnderTheWindow) {
    SetScreenMode(13);
    SetLogicalWindow(639, 399);
    DrawLine(0, 398, 639, 398, 6);  // 398 * 199 / 399 = 198.5 -> 199
    EXPECT_EQ(CountPixels(6), GraphicsWidth);
    for (int x = 0; x < GraphicsWidth; ++x) ASSERT_EQ(vga.pixels[199][x], 6) << x;
}

// Scrolling a rectangle: the cells inside move by the effective count, the
// freed ones are blank in the upper-left cell's attribute, everything outside
// stays.
TEST_F(MachineScreenTest, ScrollWindowMovesOnlyTheRectangleInTextMode) {
    struct Case {
        const char* what;
        int16_t top, left, bottom, right, lines;
        bool up;
        // The rectangle after clipping (1-based) and the rows it moves; 0
        // moves nothing and blanks all.
        int cTop, cLeft, cBottom, cRight, shift;
    };
    const Case cases[] = {
        {"row removal", 7, 2, 20, 15, 1, true, 7, 2, 20, 15, 1},
        {"down by two", 3, 10, 12, 30, 2, false, 3, 10, 12, 30, 2},
        {"one-row rectangle", 20, 2, 20, 15, 1, true, 20, 2, 20, 15, 0},
        {"lines equal height", 5, 5, 8, 8, 4, false, 5, 5, 8, 8, 0},
        {"lines above height", 5, 5, 8, 8, 9, true, 5, 5, 8, 8, 0},
        {"lines 0", 5, 5, 8, 8, 0, true, 5, 5, 8, 8, 0},
        {"only the low 8 bits of lines", 5, 5, 8, 8, 0x102, true, 5, 5, 8, 8, 2},
        {"negative lines", 5, 5, 8, 8, -1, true, 5, 5, 8, 8, 0},
        {"high bits of the corners", 0x105, 0x205, 0x108, 0x308, 1, false, 5, 5, 8, 8, 1},
        {"the start-up wipe", 1, 1, 80, 80, 1, false, 1, 1, 25, 80, 1},
        {"clipped, count over the clipped height", 20, 70, 40, 90, 10, true, 20, 70, 25, 80, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetScreenMode(0);
        FillTextScreen();
        // The fill attribute is taken from the clipped rectangle's upper-left cell before the
        // scroll changes it.
        const uint8_t fill = vga.textAttr[k.cTop - 1][k.cLeft - 1];
        uint8_t chars[TextRows][TextColumns];
        uint8_t attrs[TextRows][TextColumns];
        std::memcpy(chars, vga.textChar, sizeof chars);
        std::memcpy(attrs, vga.textAttr, sizeof attrs);
        // The cursor is placed at a known spot to show that scrolling leaves it there.
        MoveCursor(2, 3);
        if (k.up)
            ScrollWindowUp(k.top, k.left, k.bottom, k.right, k.lines);
        else
            ScrollWindowDown(k.top, k.left, k.bottom, k.right, k.lines);
        EXPECT_EQ(CursorRow(), 2);
        EXPECT_EQ(CursorColumn(), 3);
        for (int r = 1; r <= TextRows; ++r) {
            for (int c = 1; c <= TextColumns; ++c) {
                uint8_t wantChar = chars[r - 1][c - 1];
                uint8_t wantAttr = attrs[r - 1][c - 1];
                const bool inside = r >= k.cTop && r <= k.cBottom && c >= k.cLeft && c <= k.cRight;
                if (inside) {
                    // Scrolling up takes each cell from shift rows below and scrolling down from
                    // shift rows above. A source outside the rectangle, or a shift of 0, yields a
                    // blank in the fill attribute.
                    const int from = k.shift == 0 ? 0 : (k.up ? r + k.shift : r - k.shift);
                    if (from >= k.cTop && from <= k.cBottom) {
                        wantChar = chars[from - 1][c - 1];
                        wantAttr = attrs[from - 1][c - 1];
                    } else {
                        wantChar = ' ';
                        wantAttr = fill;
                    }
                }
                ASSERT_EQ(vga.textChar[r - 1][c - 1], wantChar) << r << "," << c;
                ASSERT_EQ(vga.textAttr[r - 1][c - 1], wantAttr) << r << "," << c;
            }
        }
    }
}

// Each step pushes the screen down one row and blanks row 1 in the attribute of cell (1, 1). That
// attribute is 1 from FillTextScreen and stays 1, so after 25 steps even cell (25, 80), once
// attribute 80, holds 1.
TEST_F(MachineScreenTest, WipeOfTwentyFiveStepsBlanksTheTextScreen) {
    FillTextScreen();
    for (int i = 0; i < 25; ++i) ScrollWindowDown(1, 1, 80, 80, 1);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(TextRow(r), "") << r;
    EXPECT_EQ(vga.textAttr[24][79], 1);  // the attribute of cell (1, 1)
}

// Each rectangle clips to no cells, because it is off the screen or its bottom or right lies
// before its top or left. The character buffer must come out byte for byte unchanged.
TEST_F(MachineScreenTest, ScrollWindowWithNoCellsOnTheScreenChangesNothing) {
    FillTextScreen();
    uint8_t chars[TextRows][TextColumns];
    std::memcpy(chars, vga.textChar, sizeof chars);
    ScrollWindowUp(0, 1, 10, 10, 1);    // top row 0 lies far outside
    ScrollWindowUp(30, 1, 40, 10, 1);   // below the screen
    ScrollWindowDown(10, 1, 5, 10, 1);  // corners the wrong way round
    ScrollWindowDown(1, 90, 10, 99, 1);
    EXPECT_EQ(std::memcmp(chars, vga.textChar, sizeof chars), 0);
}

// Cell rows 7..20 and columns 2..15 take the pixels from 8 pixel rows below. Row 20 becomes index
// 0, and everything outside the rectangle stays.
TEST_F(MachineScreenTest, ScrollWindowInGraphicsModeMovesEightByEightCells) {
    SetScreenMode(13);
    FillPixels();
    uint8_t before[GraphicsHeight][GraphicsWidth];
    std::memcpy(before, vga.pixels, sizeof before);
    ScrollWindowUp(7, 2, 20, 15, 1);
    for (int y = 0; y < GraphicsHeight; ++y) {
        for (int x = 0; x < GraphicsWidth; ++x) {
            const int row = y / 8 + 1, column = x / 8 + 1;
            uint8_t want = before[y][x];
            if (row >= 7 && row <= 20 && column >= 2 && column <= 15) {
                want = row == 20 ? 0 : before[y + 8][x];
            }
            ASSERT_EQ(vga.pixels[y][x], want) << x << "," << y;
        }
    }

    // Down, clipped at column 40 and row 25.
    FillPixels();
    std::memcpy(before, vga.pixels, sizeof before);
    // The rectangle clips to rows 24..25 and columns 39..40. Row 25 takes the old row 24 (pixels
    // 184.. to 192..) and row 24 is cleared. Column 38 at x = 296 must not move.
    ScrollWindowDown(24, 39, 80, 80, 1);
    for (int column = 39; column <= 40; ++column) {
        EXPECT_TRUE(CellIs(24, column, 0));
        for (int y = 0; y < 8; ++y) {
            const int x = (column - 1) * 8;
            EXPECT_EQ(std::memcmp(&vga.pixels[192 + y][x], &before[184 + y][x], 8), 0);
        }
    }
    EXPECT_EQ(vga.pixels[192][37 * 8], before[192][37 * 8]);
}

// A tab advances to the next multiple of 8, so "c" lands in column 9. The backspace steps back one
// so 'X' replaces 'e'. The bell (0x07) puts nothing on the screen.
TEST_F(MachineScreenTest, TeletypeWriteHandlesControlBytesWrapAndScroll) {
    FillTextScreen();
    ClearScreen();
    TeletypeWrite("ab\tc\r\nline\x08X\x07\r\n");
    EXPECT_EQ(TextRow(1), "ab      c");
    EXPECT_EQ(TextRow(2), "linX");
    EXPECT_EQ(CursorRow(), 3);
    EXPECT_EQ(CursorColumn(), 1);

    // Column 80 written: the cursor is already on the next row.
    TeletypeWrite(std::string(80, '='));
    EXPECT_EQ(TextRow(3), std::string(80, '='));
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(CursorColumn(), 1);

    // A line feed on row 25 scrolls the whole screen, row 25 included.
    MoveCursor(25, 1);
    TeletypeWrite("last\r\nnext");
    EXPECT_EQ(TextRow(1), "linX");
    EXPECT_EQ(TextRow(24), "last");
    EXPECT_EQ(TextRow(25), "next");
}

// A host presents the display only when VgaVersion moved, so every service
// that changes what is shown must count its change.
TEST_F(MachineScreenTest, EveryDisplayChangeIsCounted) {
    const uint8_t rgb[3] = {1, 2, 3};
    const std::pair<const char*, std::function<void()>> services[] = {
        {"SetScreenMode", [] { SetScreenMode(13); }},
        {"ClearScreen", [] { ClearScreen(); }},
        {"PrintLine", [] { PrintLine("x"); }},
        {"SetPixel", [] { SetPixel(1, 1, 4); }},
        {"DrawLine", [] { DrawLine(0, 0, 9, 9, 4); }},
        {"ScrollWindowUp", [] { ScrollWindowUp(1, 1, 5, 5, 1); }},
        {"ScrollWindowDown", [] { ScrollWindowDown(1, 1, 5, 5, 1); }},
        {"SetPaletteBlock", [&] { SetPaletteBlock(3, 1, rgb); }},
        {"SetScreenMode 0", [] { SetScreenMode(0); }},
        {"TeletypeWrite", [] { TeletypeWrite("x"); }},
    };
    // Each service is checked against the counter value read just before its own call, so one that
    // forgets to count fails even when the others count.
    for (const auto& [name, call] : services) {
        const uint32_t before = VgaVersion.load();
        call();
        EXPECT_NE(VgaVersion.load(), before) << name;
    }
}

// The reported mode is the BIOS number: 0 gives 3, 13 gives 0x13 and 9 gives 0x10. Columns are 80,
// 40 and 80, and the page is always 0.
TEST_F(MachineScreenTest, VideoStateNamesTheBiosMode) {
    struct Case {
        int16_t mode, bios, columns;
    };
    for (const Case& k : {Case{0, 3, 80}, Case{13, 0x13, 40}, Case{9, 0x10, 80}}) {
        SetScreenMode(k.mode);
        int16_t mode = -1, columns = -1, page = -1;
        GetVideoState(mode, columns, page);
        EXPECT_EQ(mode, k.bios);
        EXPECT_EQ(columns, k.columns);
        EXPECT_EQ(page, 0);
    }
}

// Components keep only 6 bits, so 64 becomes 0 and 255 becomes 63. A block that would run past
// entry 255 stops there: entry 255 gets 1,2,3, and entry 0 is not written.
TEST_F(MachineScreenTest, PaletteBlockKeepsSixBitsAndStaysInRange) {
    SetScreenMode(13);
    const uint8_t rgb[9] = {63, 64, 255, 1, 2, 3, 4, 5, 6};
    SetPaletteBlock(254, 3, rgb);  // the third entry would be 256
    EXPECT_EQ(vga.palette[254][0], 63);
    EXPECT_EQ(vga.palette[254][1], 0);
    EXPECT_EQ(vga.palette[254][2], 63);
    EXPECT_EQ(vga.palette[255][2], 3);
    EXPECT_EQ(vga.palette[0][0], 0);
}

// Components are 6-bit, so 63 is full intensity. Indices 16..31 form a grey ramp from black to
// white.
TEST_F(MachineScreenTest, DefaultGraphicsPaletteLandmarks) {
    uint8_t p[256][3];
    LoadDefaultGraphicsPalette(p);
    struct Case {
        int index;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {0, 0, 0, 0},     {1, 0, 0, 42},   {6, 42, 21, 0},  {15, 63, 63, 63}, {16, 0, 0, 0},
        {31, 63, 63, 63}, {32, 0, 0, 63},  {36, 63, 0, 63}, {40, 63, 0, 0},   {44, 63, 63, 0},
        {48, 0, 63, 0},   {52, 0, 63, 63}, {104, 0, 0, 28}, {176, 0, 0, 16},  {247, 11, 12, 16},
        {248, 0, 0, 0},   {255, 0, 0, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(p[k.index][0], k.r) << k.index;
        EXPECT_EQ(p[k.index][1], k.g) << k.index;
        EXPECT_EQ(p[k.index][2], k.b) << k.index;
    }
    // The grey ramp only ever gets lighter.
    for (int i = 17; i < 32; ++i) EXPECT_GT(p[i][0], p[i - 1][0]) << i;
}

// Output pixels are 0xAARRGGBB with alpha 0xFF, and mode 13 renders one output pixel per VGA pixel
// at 320×200.
TEST_F(MachineScreenTest, RenderShowsPaletteAndTextColours) {
    std::vector<uint32_t> out(MaxRenderPixels);
    int width = 0, height = 0;

    SetScreenMode(13);
    const uint8_t rgb[3] = {63, 32, 1};
    SetPaletteBlock(77, 1, rgb);
    SetPixel(10, 20, 77);
    RenderVga(vga, out.data(), width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(out[20 * 320 + 10], 0xFFFF8204u);  // 63 -> FF, 32 -> 82, 1 -> 04
    EXPECT_EQ(out[0], 0xFF000000u);

    // Text mode: a full block in yellow, a blank on blue (the blink bit is
    // not shown).
    SetScreenMode(0);
    vga.textChar[0][0] = 219;
    vga.textAttr[0][0] = 0x1E;
    vga.textChar[24][79] = ' ';
    vga.textAttr[24][79] = 0x9E;
    RenderVga(vga, out.data(), width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(out[y * 640 + x], 0xFFFFFF55u) << x << "," << y;
            ASSERT_EQ(out[(384 + y) * 640 + 632 + x], 0xFF0000AAu) << x << "," << y;
        }
    }
}

// Every code 0..255 is printed in colour 9 at cell (1, 1) in mode 13 and read back. The code
// returned must have the same glyph, and a blank glyph must read as 32 in colour 0.
TEST_F(MachineScreenTest, RecogniseCellReadsBackEveryPrintedCharacter) {
    SetScreenMode(13);
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        MoveCursor(1, 1);
        SetColour(9);
        PrintLine(std::string(1, static_cast<char>(c)));
        int character = 0, colour = 0;
        RecogniseCell(vga, 1, 1, character, colour);
        ASSERT_GE(character, 0);
        // The same shape (several codes may share one), in the colour used,
        // unless the glyph is blank.
        EXPECT_EQ(std::memcmp(Font8x8[character], Font8x8[c], 8), 0);
        bool blank = true;
        for (int y = 0; y < 8; ++y) blank = blank && Font8x8[c][y] == 0;
        EXPECT_EQ(colour, blank ? 0 : 9);
        if (blank) {
            EXPECT_EQ(character, 32);
        }
    }
    // The full block is read back as 219 itself, not as another code with the same shape.
    MoveCursor(1, 1);
    PrintLine(std::string(1, Block));
    int character = 0, colour = 0;
    RecogniseCell(vga, 1, 1, character, colour);
    EXPECT_EQ(character, 219);
    EXPECT_EQ(colour, 9);

    // Two colours in one cell, or a shape that is no glyph.
    vga.pixels[0][0] = 10;
    RecogniseCell(vga, 1, 1, character, colour);
    EXPECT_EQ(character, -1);
    EXPECT_EQ(colour, -1);
    ClearScreen();
    // Four pixels in one colour that match no glyph give character -1.
    vga.pixels[3][3] = 9;
    vga.pixels[3][4] = 9;
    vga.pixels[0][7] = 9;
    vga.pixels[7][0] = 9;
    RecogniseCell(vga, 1, 1, character, colour);
    EXPECT_EQ(character, -1);
}

}  // namespace
