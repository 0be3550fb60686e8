// The display font: the glyphs the game relies on, the uniqueness the screen
// reader needs, the layout of letters, and box-drawing lines that join.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/font.h"

namespace {

bool Pixel(int c, int x, int y) {
    return ((Font8x8[c][y] >> (7 - x)) & 1) != 0;
}

int PixelCount(int c) {
    int n = 0;
    for (int y = 0; y < 8; ++y) n += std::popcount(Font8x8[c][y]);
    return n;
}

bool RowEmpty(int c, int y) {
    return Font8x8[c][y] == 0;
}

bool SameGlyph(int a, int b) {
    for (int y = 0; y < 8; ++y)
        if (Font8x8[a][y] != Font8x8[b][y]) return false;
    return true;
}

// The glyph as text, for failure messages.
std::string Picture(int c) {
    std::string s;
    for (int y = 0; y < 8; ++y) {
        s += '\n';
        for (int x = 0; x < 8; ++x) s += Pixel(c, x, y) ? '#' : '.';
    }
    return s;
}

TEST(MachineFont, BlankAndFullCells) {
    for (int c : {0, 32, 255}) EXPECT_EQ(PixelCount(c), 0) << c << Picture(c);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(Font8x8[219][y], 0xFF) << "row " << y;
}

TEST(MachineFont, HalfBlocks) {
    struct Case {
        int code;
        bool (*inside)(int x, int y);
    };
    const Case cases[] = {
        {220, [](int, int y) { return y >= 4; }},  // lower half
        {221, [](int x, int) { return x < 4; }},   // left half
        {222, [](int x, int) { return x >= 4; }},  // right half
        {223, [](int, int y) { return y < 4; }},   // upper half
    };
    for (const Case& k : cases)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(Pixel(k.code, x, y), k.inside(x, y))
                    << k.code << " at " << x << "," << y << Picture(k.code);
}

TEST(MachineFont, EveryPrintableAsciiGlyphShowsSomething) {
    for (int c = 33; c <= 126; ++c)
        EXPECT_GT(PixelCount(c), 0) << "character " << c << " '" << static_cast<char>(c) << "'";
}

// The screen reader of the tests tells characters apart by their pixels, so
// only the blank cells (0, space, 255) may look alike.
TEST(MachineFont, NoTwoVisibleGlyphsLookAlike) {
    for (int a = 0; a < 256; ++a) {
        if (PixelCount(a) == 0) continue;
        for (int b = a + 1; b < 256; ++b)
            EXPECT_FALSE(SameGlyph(a, b)) << a << " and " << b << Picture(a);
    }
}

TEST(MachineFont, BombStandsOutFromText) {
    // Clearly more than a letter's ink, less than a block, and unlike any
    // character a message could contain.
    const int bomb = 235;
    EXPECT_GT(PixelCount(bomb), 30) << Picture(bomb);
    EXPECT_LT(PixelCount(bomb), 64);
    for (int c = 32; c <= 126; ++c) EXPECT_FALSE(SameGlyph(bomb, c)) << c;
}

// Capitals and digits stand on rows 0..6; row 7 belongs to descenders.
// Lower case starts at row 2 unless it has an ascender or a dot, and only
// g, j, p, q, y reach row 7.
TEST(MachineFont, LettersShareBaselineAndHeights) {
    auto check_tall = [](int c) {
        EXPECT_FALSE(RowEmpty(c, 0)) << static_cast<char>(c) << Picture(c);
        EXPECT_FALSE(RowEmpty(c, 6)) << static_cast<char>(c) << Picture(c);
        EXPECT_TRUE(RowEmpty(c, 7)) << static_cast<char>(c) << Picture(c);
    };
    for (int c = 'A'; c <= 'Z'; ++c) check_tall(c);
    for (int c = '0'; c <= '9'; ++c) check_tall(c);

    const std::string descenders = "gjpqy";
    const std::string tall = "bdfhijklt";  // ascender, or a dot above
    for (int c = 'a'; c <= 'z'; ++c) {
        const char ch = static_cast<char>(c);
        EXPECT_FALSE(RowEmpty(c, 2)) << ch << Picture(c);  // x-height top
        const bool descends = descenders.find(ch) != std::string::npos;
        EXPECT_EQ(!RowEmpty(c, 7), descends) << ch << Picture(c);
        if (!descends) {
            EXPECT_FALSE(RowEmpty(c, 6)) << ch << Picture(c);  // baseline
        }
        const bool rises = tall.find(ch) != std::string::npos;
        EXPECT_EQ(!RowEmpty(c, 0) || !RowEmpty(c, 1), rises) << ch << Picture(c);
    }
}

// Box drawing. Each character's arms (none, single, double) towards the four
// edges. Where an arm meets an edge it must show exactly the line pattern of
// its kind (single on row or column 3, double on 2 and 4) and nothing else,
// so any two neighbouring box characters join without gaps or steps.
enum Arm : uint8_t { None = 0, Single = 0x10, Double = 0x28 };

struct BoxCase {
    int code;
    Arm up, down, left, right;
};

const BoxCase kBoxes[] = {
    {179, Single, Single, None, None},     {180, Single, Single, Single, None},
    {181, Single, Single, Double, None},   {182, Double, Double, Single, None},
    {183, None, Double, Single, None},     {184, None, Single, Double, None},
    {185, Double, Double, Double, None},   {186, Double, Double, None, None},
    {187, None, Double, Double, None},     {188, Double, None, Double, None},
    {189, Double, None, Single, None},     {190, Single, None, Double, None},
    {191, None, Single, Single, None},     {192, Single, None, None, Single},
    {193, Single, None, Single, Single},   {194, None, Single, Single, Single},
    {195, Single, Single, None, Single},   {196, None, None, Single, Single},
    {197, Single, Single, Single, Single}, {198, Single, Single, None, Double},
    {199, Double, Double, None, Single},   {200, Double, None, None, Double},
    {201, None, Double, None, Double},     {202, Double, None, Double, Double},
    {203, None, Double, Double, Double},   {204, Double, Double, None, Double},
    {205, None, None, Double, Double},     {206, Double, Double, Double, Double},
    {207, Single, None, Double, Double},   {208, Double, None, Single, Single},
    {209, None, Single, Double, Double},   {210, None, Double, Single, Single},
    {211, Double, None, None, Single},     {212, Single, None, None, Double},
    {213, None, Single, None, Double},     {214, None, Double, None, Single},
    {215, Double, Double, Single, Single}, {216, Single, Single, Double, Double},
    {217, Single, None, Single, None},     {218, None, Single, None, Single},
};

// Column x of glyph c read top to bottom as a byte (row 0 in bit 7).
uint8_t Column(int c, int x) {
    uint8_t bits = 0;
    for (int y = 0; y < 8; ++y)
        if (Pixel(c, x, y)) bits = static_cast<uint8_t>(bits | (0x80 >> y));
    return bits;
}

TEST(MachineFont, BoxDrawingLinesMeetTheEdgesTheyPointTo) {
    for (const BoxCase& b : kBoxes) {
        SCOPED_TRACE(Picture(b.code));
        EXPECT_EQ(Font8x8[b.code][0], b.up) << b.code << " top edge";
        EXPECT_EQ(Font8x8[b.code][7], b.down) << b.code << " bottom edge";
        EXPECT_EQ(Column(b.code, 0), b.left) << b.code << " left edge";
        EXPECT_EQ(Column(b.code, 7), b.right) << b.code << " right edge";
    }
}

TEST(MachineFont, BoxDrawingArmsRunStraightFromTheEdges) {
    // Near the edges every arm is already its plain line pattern: no stray
    // pixels beside the lines, no line that stops short of the edge.
    for (const BoxCase& b : kBoxes) {
        SCOPED_TRACE(Picture(b.code));
        for (int y = 0; y <= 1; ++y) EXPECT_EQ(Font8x8[b.code][y], b.up) << b.code << " row " << y;
        for (int y = 5; y <= 7; ++y)
            EXPECT_EQ(Font8x8[b.code][y], b.down) << b.code << " row " << y;
        for (int x = 0; x <= 1; ++x) EXPECT_EQ(Column(b.code, x), b.left) << b.code << " col " << x;
        for (int x = 5; x <= 7; ++x)
            EXPECT_EQ(Column(b.code, x), b.right) << b.code << " col " << x;
    }
}

TEST(MachineFont, SingleLinesCrossAtTheCentre) {
    // The cross is exactly the horizontal and the vertical line laid over one
    // another, and the corners and tees are parts of it.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(Font8x8[197][y], Font8x8[196][y] | Font8x8[179][y]) << "row " << y;
    for (int c : {180, 191, 192, 193, 194, 195, 217, 218}) {
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(Font8x8[c][y] & ~Font8x8[197][y], 0) << c << " row " << y << Picture(c);
    }
    EXPECT_EQ(Font8x8[196][3], 0xFF);
    EXPECT_EQ(Column(179, 3), 0xFF);
}

TEST(MachineFont, ShadesTileAndDarkenInOrder) {
    const int shades[] = {176, 177, 178};
    std::vector<int> ink;
    for (int c : shades) {
        for (int y = 0; y < 8; ++y) {
            // Repeats every 4 columns and every 2 rows, so shaded areas show no seams.
            EXPECT_EQ(Font8x8[c][y] >> 4, Font8x8[c][y] & 0x0F) << c << " row " << y;
            EXPECT_EQ(Font8x8[c][y], Font8x8[c][(y + 2) % 8]) << c << " row " << y;
        }
        ink.push_back(PixelCount(c));
    }
    EXPECT_EQ(ink[1], 32);  // the middle shade is half ink
    EXPECT_LT(ink[0], ink[1]);
    EXPECT_LT(ink[1], ink[2]);
    EXPECT_LT(ink[2], 64);
}

}  // namespace
