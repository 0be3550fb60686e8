// The game's pictures as shipped in the staged game folder: their file layout,
// what the picture display makes of them, the places the game prints or plays
// on, the readability of the colours the game draws with, and that the
// generator draws the same pictures every time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/vga.h"
#include "pictures/showbmp.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

// A box of pixels (inclusive) that must show palette index 0.
struct Quiet {
    const char* what;
    int x0, y0, x1, y1;
};

struct PictureCase {
    std::string file;
    std::vector<Quiet> quiet;
};

const std::vector<Quiet> kLevelQuiet = {
    {"well, rows above it and spawn zone", 8, 0, 119, 183},
    {"score, row 13 from column 19", 144, 96, 223, 103},
    {"level number, row 14 from column 24", 184, 104, 215, 111},
    {"preview box", 144, 128, 175, 159},
    {"progress bar", 191, 126, 215, 161},
};

std::vector<PictureCase> AllPictures() {
    std::vector<PictureCase> cases = {
        {"ZYMOLT.DA1", {}},
        {"ZYMOLT.DA2", {}},
        {"ZYMOLT.DA3", {{"high-score table, rows 10-21, columns 3-38", 16, 72, 303, 167}}},
        {"ZYMOLT.DA5", {{"name field, row 23, columns 5-15", 32, 176, 119, 183}}},
    };
    for (int level = 1; level <= 10; ++level)
        cases.push_back({"LEVEL" + std::to_string(level) + ".PIC", kLevelQuiet});
    return cases;
}

// The palette entries the game prints and draws with.
const std::set<int> kGameColours = {3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32};

int32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

int Get16(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

// Brightness of a 6-bit palette entry, 0 to 1.
double Luma(const uint8_t rgb[3]) {
    return (0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]) / 63.0;
}

double ColourDistance(const uint8_t a[3], const uint8_t b[3]) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum);
}

TEST(PicturesArt, FilesHaveTheUncompressedEightBitLayout) {
    for (const PictureCase& pc : AllPictures()) {
        SCOPED_TRACE(pc.file);
        const std::string bytes = ReadBytes(fs::path(ZYMOLT_GAME_DIR) / pc.file);
        ASSERT_EQ(bytes.size(), 1078u + 320u * 200u);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(Get32(bytes, 2), static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(Get32(bytes, 10), 1078);
        EXPECT_EQ(Get32(bytes, 14), 40);
        EXPECT_EQ(Get32(bytes, 18), 320);
        EXPECT_EQ(Get32(bytes, 22), 200);  // positive: rows bottom-up
        EXPECT_EQ(Get16(bytes, 26), 1);
        EXPECT_EQ(Get16(bytes, 28), 8);
        EXPECT_EQ(Get32(bytes, 30), 0);
    }
}

class PicturesArtScreen : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        SetScreenMode(13);
    }
    ScratchDir dir;
};

TEST_F(PicturesArtScreen, PicturesLeaveTheGamesPlacesDarkAndItsColoursReadable) {
    for (const PictureCase& pc : AllPictures()) {
        SCOPED_TRACE(pc.file);
        dir.Write(pc.file, ReadBytes(fs::path(ZYMOLT_GAME_DIR) / pc.file));
        int16_t error = 12345;
        ShowPicture(pc.file, 0, 0, error);
        ASSERT_EQ(error, 0);

        // Index 0 wherever the game prints or plays; elsewhere the art keeps
        // off the entries the game draws with.
        auto quietAt = [&](int x, int y) {
            for (const Quiet& q : pc.quiet)
                if (x >= q.x0 && x <= q.x1 && y >= q.y0 && y <= q.y1) return &q;
            return static_cast<const Quiet*>(nullptr);
        };
        int wrongQuiet = 0, wrongArt = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const int p = vga.pixels[y][x];
                if (const Quiet* q = quietAt(x, y)) {
                    if (p != 0 && wrongQuiet++ == 0)
                        ADD_FAILURE() << q->what << ": pixel (" << x << ", " << y << ") is " << p;
                } else if (kGameColours.count(p) != 0 && wrongArt++ == 0) {
                    ADD_FAILURE() << "art pixel (" << x << ", " << y << ") uses game colour " << p;
                }
            }
        }

        // The background of printed text is dark, and everything the game
        // prints or draws stands out against it.
        const double black = Luma(vga.palette[0]);
        EXPECT_LT(black, 0.08);
        for (int index : kGameColours)
            EXPECT_GE(Luma(vga.palette[index]) - black, 0.35) << "palette entry " << index;
        // The seven piece colours can be told apart.
        for (int a = 10; a <= 16; ++a)
            for (int b = a + 1; b <= 16; ++b)
                EXPECT_GE(ColourDistance(vga.palette[a], vga.palette[b]), 14.0)
                    << "pieces in entries " << a << " and " << b;
    }
}

TEST(PicturesArt, GeneratorDrawsTheSamePicturesEveryTime) {
    const fs::path generator = fs::path(ZYMOLT_GAME_DIR) / ".." / "tools" / "make_pictures";
    ASSERT_TRUE(fs::exists(generator));
    ScratchDir dir;
    const std::string command =
        "'" + generator.string() + "' '" + (dir.path() / "out").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const PictureCase& pc : AllPictures()) {
        SCOPED_TRACE(pc.file);
        EXPECT_TRUE(ReadBytes(dir.path() / "out" / pc.file) ==
                    ReadBytes(fs::path(ZYMOLT_GAME_DIR) / pc.file));
    }
}

}  // namespace
