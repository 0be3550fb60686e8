// The picture display: checks, placement, palette and drawing, on crafted
// BMP files written into a scratch folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "machine/console.h"
#include "machine/vga.h"
#include "pictures/palette.h"
#include "pictures/showbmp.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/test_guards.h"

namespace {

// Writes v little-endian, low byte first, over four bytes that must already exist at `at`; it
// indexes rather than appends. For 1078 (0x436) the bytes are 0x36, 0x04, 0, 0.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Same as Put32 for a 16-bit field: low byte at `at`, high byte after it.
void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// An 8-bit BMP whose pixel at file row i (bottom row first), column j has the
// index (i * 7 + j) % 200 + 20, and whose palette entry k is blue k, green
// 255 - k, red k / 2.
struct Bmp {
    // These defaults are always overwritten by Make.
    int32_t width = 4;
    int32_t height = 2;
    std::string bytes;

    static Bmp Make(int32_t width, int32_t height) {
        Bmp b;
        b.width = width;
        b.height = height;
        // Each row is padded to a multiple of four bytes: width 3 gives 4, width 100 stays 100,
        // width 321 gives 324.
        const int32_t rowLength = ((width + 3) / 4) * 4;
        // A negative (top-down) height still gets pixel rows for its absolute value, so -200
        // writes 200 rows.
        const int32_t rows = height > 0 ? height : -height;
        // 14-byte file header plus 40-byte information header plus a 256-entry, 4-byte colour
        // table, then the rows; 320 x 200 gives 1078 + 64000 = 65078 bytes. The zero fill leaves
        // the compression field at 30 as 0.
        b.bytes.assign(54 + 1024 + static_cast<size_t>(rowLength) * static_cast<size_t>(rows),
                       '\0');
        std::string& s = b.bytes;
        s[0] = 'B';
        s[1] = 'M';
        // The size field holds the whole length, so the size check passes; tests that cut the
        // bytes stamp it again.
        Put32(s, 2, static_cast<uint32_t>(s.size()));
        // Pixel data starts right after the colour table: 54 + 1024 = 1078.
        Put32(s, 10, 1078);
        Put32(s, 14, 40);
        Put32(s, 18, static_cast<uint32_t>(width));
        Put32(s, 22, static_cast<uint32_t>(height));
        Put16(s, 26, 1);
        Put16(s, 28, 8);
        // Colour table entries are stored blue, green, red, reserved; entry 3 becomes 3, 252, 1,
        // 0x5A.
        for (int k = 0; k < 256; ++k) {
            s[54 + 4 * static_cast<size_t>(k) + 0] = static_cast<char>(k);
            s[54 + 4 * static_cast<size_t>(k) + 1] = static_cast<char>(255 - k);
            s[54 + 4 * static_cast<size_t>(k) + 2] = static_cast<char>(k / 2);
            // The reserved byte is non-zero, so the palette expectations hold only if it is
            // ignored.
            s[54 + 4 * static_cast<size_t>(k) + 3] = static_cast<char>(0x5A);  // reserved
        }
        for (int32_t i = 0; i < rows; ++i) {
            for (int32_t j = 0; j < rowLength; ++j) {
                // Padding bytes get 0xEE, a value Pixel never yields, so any drawn padding would
                // show.
                const bool padding = j >= width;
                s[1078 + static_cast<size_t>(i * rowLength + j)] =
                    static_cast<char>(padding ? 0xEE : Pixel(i, j));
            }
        }
        return b;
    }
    // Row 1, column 2 gives (7 + 2) % 200 + 20 = 29. Values stay in 20..219, so they never equal 0
    // or the fixture's marker 7.
    static int Pixel(int32_t fileRow, int32_t column) { return (fileRow * 7 + column) % 200 + 20; }
};

// Each test starts in mode 13 with every pixel set to 7 and a copy of the palette kept for
// comparison.
class PicturesShowBmpTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        SetScreenMode(13);
        // Mark the screen so that untouched pixels can be told apart.
        for (auto& row : vga.pixels) std::memset(row, 7, sizeof row);
        std::memcpy(paletteBefore, vga.palette, sizeof paletteBefore);
    }
    // Writes the bytes as PIC.BMP in the scratch folder, shows it and compares open descriptors
    // before and after. The error starts at 12345, so a call that never sets it cannot pass as 0.
    int16_t Show(const std::string& bytes, int16_t x, int16_t y) {
        dir.Write("PIC.BMP", bytes);
        const size_t before = OpenDescriptors();
        int16_t error = 12345;
        ShowPicture("PIC.BMP", x, y, error);
        EXPECT_EQ(OpenDescriptors(), before) << "the file was left open";
        return error;
    }
    // True only while every pixel still holds the marker 7.
    bool ScreenUntouched() const {
        for (auto& row : vga.pixels)
            for (uint8_t p : row)
                if (p != 7) return false;
        return true;
    }
    bool PaletteUnchanged() const {
        return std::memcmp(paletteBefore, vga.palette, sizeof paletteBefore) == 0;
    }

    ScratchDir dir;
    uint8_t paletteBefore[256][3];
};

// File row 0 is the bottom row, so screen row y shows file row 199 - y: screen row 100 shows file
// row 99.
TEST_F(PicturesShowBmpTest, FullScreenPictureFillsTheScreenBottomRowFirst) {
    const Bmp b = Bmp::Make(320, 200);
    EXPECT_EQ(Show(b.bytes, 0, 0), 0);
    EXPECT_EQ(vga.pixels[199][0], Bmp::Pixel(0, 0));
    EXPECT_EQ(vga.pixels[199][319], Bmp::Pixel(0, 319));
    EXPECT_EQ(vga.pixels[0][5], Bmp::Pixel(199, 5));
    EXPECT_EQ(vga.pixels[100][200], Bmp::Pixel(99, 200));
    // Palette entry 3 (blue 3, green 252, red 1) as 6-bit red, green, blue.
    EXPECT_EQ(vga.palette[3][0], 0);
    // Each 8-bit channel keeps its high six bits: green 252 >> 2 = 63, while red 1 and blue 3 both
    // drop to 0.
    EXPECT_EQ(vga.palette[3][1], 63);
    EXPECT_EQ(vga.palette[3][2], 0);
    // A picture that fits on the screen is drawn without the logical window.
    EXPECT_FALSE(vga.logicalWindow);
}

// Every refused case must return its code before any pixel or palette entry changes.
TEST_F(PicturesShowBmpTest, RefusedFilesDrawNothingAndKeepThePalette) {
    struct Case {
        const char* what;
        std::string bytes;
        int16_t x, y;
        int16_t code;
    };
    // Takes the Bmp by value, so each call overwrites one field of a copy and `small` keeps its
    // bytes.
    auto with = [](Bmp b, size_t at, uint32_t v, int size = 4) {
        if (size == 4)
            Put32(b.bytes, at, v);
        else
            Put16(b.bytes, at, static_cast<uint16_t>(v));
        return b.bytes;
    };
    const Bmp small = Bmp::Make(100, 50);
    std::string notBm = small.bytes;
    notBm[0] = 'P';
    std::string sizeOff = small.bytes;
    // The size field claims one byte more than the file has.
    Put32(sizeOff, 2, static_cast<uint32_t>(sizeOff.size() + 1));
    // The last case uses position -1, -1, the path that lets large pictures shrink, yet a width of
    // 0x7FFFFFFF is still refused.
    const Case cases[] = {
        {"not BM", notBm, 0, 0, PicNotBmp},
        {"30-byte file", small.bytes.substr(0, 30), 0, 0, PicNotBmp},
        {"24 bits per pixel", with(small, 28, 24, 2), 0, 0, PicNotEightBit},
        {"4 bits per pixel", with(small, 28, 4, 2), 0, 0, PicNotEightBit},
        {"two planes", with(small, 26, 2, 2), 0, 0, PicNotEightBit},
        {"run-length compressed", with(small, 30, 1), 0, 0, PicCompressed},
        {"size field one byte off", sizeOff, 0, 0, PicSizeMismatch},
        {"top-down height", with(small, 22, static_cast<uint32_t>(-200)), 0, 0, PicBadSize},
        {"zero width", with(small, 18, 0), 0, 0, PicBadSize},
        {"321 wide at a position", Bmp::Make(321, 200).bytes, 0, 0, PicBadSize},
        {"201 high at a position", Bmp::Make(320, 201).bytes, 0, 0, PicBadSize},
        {"passes the right edge", small.bytes, 250, 10, PicOffScreen},
        {"passes the bottom edge", small.bytes, 0, 151, PicOffScreen},
        {"cut inside the colour table", small.bytes.substr(0, 54 + 500), 0, 0, PicNotBmp},
        {"huge width with no position", with(small, 18, 0x7FFFFFFF), -1, -1, PicBadSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The size field is checked after the format fields: keep it right
        // unless the case is about it.
        std::string bytes = c.bytes;
        // The 554-byte cut gets its size stamped again, so its refusal comes from the short colour
        // table and not from the size field. The 30-byte cut is too short for this and keeps the
        // original field.
        if (bytes.size() >= 54 && std::string(c.what) != "size field one byte off") {
            Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
        }
        EXPECT_EQ(Show(bytes, c.x, c.y), c.code);
        EXPECT_TRUE(ScreenUntouched());
        EXPECT_TRUE(PaletteUnchanged());
    }
}

// Paint programs write longer information headers; the colour table follows
// whichever header the file has.  Header sizes outside that family are not
// pictures of the accepted kind.
TEST_F(PicturesShowBmpTest, InformationHeaderSizes) {
    // The 40-byte header result is the reference that the longer headers must reproduce exactly.
    const Bmp b = Bmp::Make(100, 50);
    ASSERT_EQ(Show(b.bytes, 0, 0), 0);
    uint8_t screen40[200][320];
    uint8_t palette40[256][3];
    std::memcpy(screen40, vga.pixels, sizeof screen40);
    std::memcpy(palette40, vga.palette, sizeof palette40);

    for (const uint32_t size : {52u, 56u, 108u, 124u}) {
        SCOPED_TRACE(size);
        // Running SetUp again repaints the marker and copies the palette again; PIC.BMP in the
        // same scratch folder is overwritten by the next Show.
        SetUp();
        EXPECT_EQ(Show(WithInfoHeaderSize(b.bytes, size), 0, 0), 0);
        EXPECT_EQ(std::memcmp(vga.pixels, screen40, sizeof screen40), 0);
        EXPECT_EQ(std::memcmp(vga.palette, palette40, sizeof palette40), 0);
    }
    // 12: the old 16-bit layout; the rest: no header of the family.
    for (const uint32_t size : {0u, 12u, 16u, 39u, 41u, 64u, 123u, 125u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(size);
        SetUp();
        std::string bytes = b.bytes;
        // Only the header-size field changes; the rest of the file stays a valid 40-byte-header
        // picture.
        Put32(bytes, 14, size);
        EXPECT_EQ(Show(bytes, 0, 0), PicNotBmp);
        EXPECT_TRUE(ScreenUntouched());
        EXPECT_TRUE(PaletteUnchanged());
    }
    // A long header with the file ending inside its colour table.
    SetUp();
    // The cut keeps the file header, the 124-byte header and 1000 bytes, fewer than the colour
    // table's 1024.
    std::string cut = WithInfoHeaderSize(b.bytes, 124).substr(0, 14 + 124 + 1000);
    // The size field matches the cut length, so only the short colour table can cause the refusal.
    Put32(cut, 2, static_cast<uint32_t>(cut.size()));
    EXPECT_EQ(Show(cut, 0, 0), PicNotBmp);
    EXPECT_TRUE(ScreenUntouched());
    EXPECT_TRUE(PaletteUnchanged());
}

TEST_F(PicturesShowBmpTest, NoFileGivesTheSystemErrorNumber) {
    ArmTestTimeLimit(5);  // an open that waits for the pipe's writer fails here
    std::filesystem::create_directory("FOLDER.BMP");
    MakeNamedPipe("PIPE.BMP");
    MakeEndlessDevice("DEVICE.BMP");
    const struct {
        const char* name;
        int16_t error;
    } cases[] = {{"NOSUCH.BMP", 2}, {"FOLDER.BMP", 5}, {"PIPE.BMP", 5}, {"DEVICE.BMP", 5}};
    for (const auto& c : cases) {
        // Starting from 0 means a call that leaves the error untouched fails every case.
        int16_t error = 0;
        ShowPicture(c.name, 0, 0, error);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_TRUE(ScreenUntouched()) << c.name;
        EXPECT_TRUE(PaletteUnchanged()) << c.name;
    }
}

// 100 x 50 at (220, 150) ends exactly at column 220 + 99 = 319 and row 150 + 49 = 199. One row
// lower, at y 151, is refused as off screen.
TEST_F(PicturesShowBmpTest, PlacementAtAPositionReachesTheCorner) {
    const Bmp b = Bmp::Make(100, 50);
    EXPECT_EQ(Show(b.bytes, 220, 150), 0);
    EXPECT_EQ(vga.pixels[199][319], Bmp::Pixel(0, 99));
    EXPECT_EQ(vga.pixels[150][220], Bmp::Pixel(49, 0));
    // The pixels just above and just left of the picture keep the marker.
    EXPECT_EQ(vga.pixels[149][220], 7);
    EXPECT_EQ(vga.pixels[150][219], 7);
}

// Either coordinate being negative places the picture at the origin, without the logical window.
TEST_F(PicturesShowBmpTest, NegativePositionPutsThePictureAtTheOrigin) {
    for (auto [x, y] : {std::pair<int16_t, int16_t>{-1, 5}, {5, -1}}) {
        // Repainted here because the fixture's fill runs only once per test.
        for (auto& row : vga.pixels) std::memset(row, 7, sizeof row);
        const Bmp b = Bmp::Make(100, 50);
        EXPECT_EQ(Show(b.bytes, x, y), 0);
        EXPECT_EQ(vga.pixels[0][0], Bmp::Pixel(49, 0));
        EXPECT_EQ(vga.pixels[49][99], Bmp::Pixel(0, 99));
        EXPECT_EQ(vga.pixels[50][0], 7);
        EXPECT_FALSE(vga.logicalWindow);
    }
}

TEST_F(PicturesShowBmpTest, LargePicturesShrinkThroughTheLogicalWindow) {
    struct Case {
        int32_t w, h;
        float right, bottom;
    };
    // Each size must turn on the logical window with its expected right and bottom bounds.
    for (const Case c : {Case{640, 400, 640.0f, 399.0f}, Case{640, 200, 639.0f, 400.0f}}) {
        SCOPED_TRACE(c.w);
        SetScreenMode(13);
        const Bmp b = Bmp::Make(c.w, c.h);
        EXPECT_EQ(Show(b.bytes, -1, -1), 0);
        EXPECT_TRUE(vga.logicalWindow);
        EXPECT_FLOAT_EQ(vga.logicalRight, c.right);
        EXPECT_FLOAT_EQ(vga.logicalBottom, c.bottom);
    }
    // 640 x 200 fills only the top half.
    EXPECT_NE(vga.pixels[0][0], 0);
    // Pixel values are never 0, so this 0 shows that the lower half was not drawn after the mode
    // was set again.
    EXPECT_EQ(vga.pixels[150][10], 0);
}

// Width 3 pads each row to 4 bytes; column 3 holds 0xEE in the file but keeps the marker on
// screen.
TEST_F(PicturesShowBmpTest, PaddingBytesAreReadButNotDrawn) {
    const Bmp b = Bmp::Make(3, 2);
    EXPECT_EQ(Show(b.bytes, 0, 0), 0);
    EXPECT_EQ(vga.pixels[1][2], Bmp::Pixel(0, 2));
    EXPECT_EQ(vga.pixels[0][2], Bmp::Pixel(1, 2));
    EXPECT_EQ(vga.pixels[1][3], 7);
    EXPECT_EQ(vga.pixels[0][3], 7);
}

// 60 whole file rows fill screen rows 199 down to 140, and row 139 keeps the marker. The palette
// is already loaded when reading stops short and PicNotBmp is returned.
TEST_F(PicturesShowBmpTest, PixelDataCutShortLeavesTheLowerPartInTheNewPalette) {
    Bmp b = Bmp::Make(320, 200);
    b.bytes.resize(1078 + 320 * 60 + 100);  // 60 whole rows, then part of one
    Put32(b.bytes, 2, static_cast<uint32_t>(b.bytes.size()));
    EXPECT_EQ(Show(b.bytes, 0, 0), PicNotBmp);
    EXPECT_EQ(vga.pixels[199][0], Bmp::Pixel(0, 0));
    EXPECT_EQ(vga.pixels[140][0], Bmp::Pixel(59, 0));
    EXPECT_EQ(vga.pixels[139][0], 7);
    EXPECT_FALSE(PaletteUnchanged());
}

// The palette is loaded before the pixel offset is used, so a bad offset still changes it while
// drawing nothing.
TEST_F(PicturesShowBmpTest, PixelOffsetPastTheEndDrawsNothingButLoadsThePalette) {
    // Offsets beyond the file, and negative ones, which lie before its start.
    for (const uint32_t offset : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(offset);
        // The palette is put back before each offset, so each case shows its own change.
        std::memcpy(vga.palette, paletteBefore, sizeof paletteBefore);
        Bmp b = Bmp::Make(10, 10);
        Put32(b.bytes, 10, offset);
        EXPECT_EQ(Show(b.bytes, 0, 0), PicNotBmp);
        EXPECT_TRUE(ScreenUntouched());
        EXPECT_FALSE(PaletteUnchanged());
    }
}

// Showing the same file twice, with the mode set again in between, must give identical pixels.
TEST_F(PicturesShowBmpTest, TwoShowsGiveTheSameScreen) {
    const Bmp b = Bmp::Make(320, 200);
    EXPECT_EQ(Show(b.bytes, 0, 0), 0);
    std::string first(reinterpret_cast<const char*>(vga.pixels), sizeof vga.pixels);
    SetScreenMode(13);
    EXPECT_EQ(Show(b.bytes, 0, 0), 0);
    EXPECT_EQ(first, std::string(reinterpret_cast<const char*>(vga.pixels), sizeof vga.pixels));
}

// A palette test on the bare machine fixture.
using PicturesShowBmpMachineTest = MachineTest;

// Three 4-byte entries in blue, green, red, reserved order become 6-bit red, green, blue. Entry 0
// has blue 255, green 128 and red 3, giving 0, 32, 63. The 77 and the 255 in the reserved bytes
// have no effect.
TEST_F(PicturesShowBmpMachineTest, UploadPaletteKeepsTheHighSixBitsAndIgnoresReserved) {
    SetScreenMode(13);
    const uint8_t block[] = {255, 128, 3, 0, 255, 255, 255, 77, 0, 0, 0, 255};
    UploadPalette(block, 3);
    EXPECT_EQ(vga.palette[0][0], 0);
    EXPECT_EQ(vga.palette[0][1], 32);
    EXPECT_EQ(vga.palette[0][2], 63);
    EXPECT_EQ(vga.palette[1][0], 63);
    EXPECT_EQ(vga.palette[1][1], 63);
    EXPECT_EQ(vga.palette[1][2], 63);
    EXPECT_EQ(vga.palette[2][0], 0);
    EXPECT_EQ(vga.palette[2][2], 0);
}

}  // namespace
