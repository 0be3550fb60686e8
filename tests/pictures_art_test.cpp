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

#include "game/game.h"
#include "game/layout.h"
#include "machine/console.h"
#include "machine/grid.h"
#include "machine/vga.h"
#include "pictures/showbmp.h"
#include "scores/layout.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

// A place that must show palette index 0.
struct Quiet {
    const char* what;
    PixelBox box;
};

struct PictureCase {
    std::string file;
    std::vector<Quiet> quiet;
};

// The fields beside the well, each framed on its own.
const std::vector<Quiet> kLevelFields = {
    {"score", PixelsOf(ScoreArea)},
    {"level number", PixelsOf(LevelArea)},
    {"preview", PixelsOf(PreviewArea)},
    {"progress bar", BarBox},
};

std::string LevelFile(int level) {
    return "LEVEL" + std::to_string(level) + ".PIC";
}

std::vector<PictureCase> AllPictures() {
    std::vector<PictureCase> cases = {
        {"ZYMOLT.DA1", {}},
        {"ZYMOLT.DA2", {}},
        {"ZYMOLT.DA3", {{"high-score table", PixelsOf(TableArea)}}},
        {"ZYMOLT.DA5", {{"name field", PixelsOf(NameArea)}}},
    };
    std::vector<Quiet> levelQuiet = {{"well, rows above it and spawn zone", PixelsOf(WellArea)}};
    levelQuiet.insert(levelQuiet.end(), kLevelFields.begin(), kLevelFields.end());
    for (int level = 1; level <= 10; ++level) cases.push_back({LevelFile(level), levelQuiet});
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
                if (Inside(q.box, x, y)) return &q;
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

TEST(PicturesArt, FieldsHoldTheLongestTexts) {
    // The score at its cap, and the top level as a number with the space
    // that printing it adds.
    EXPECT_EQ(ScoreText(ScoreCap).size(), static_cast<size_t>(ScoreWidth));
    EXPECT_EQ(NumberText(TopLevel).size() + 1, static_cast<size_t>(LevelWidth));
}

// How much of index 0's black may lie between a field's cells and its rim.
constexpr int kMostBlackAroundAField = 2;

TEST_F(PicturesArtScreen, LevelPicturesFrameTheWellAndEachField) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(LevelFile(level));
        dir.Write(LevelFile(level), ReadBytes(fs::path(ZYMOLT_GAME_DIR) / LevelFile(level)));
        int16_t error = 12345;
        ShowPicture(LevelFile(level), 0, 0, error);
        ASSERT_EQ(error, 0);
        const double black = Luma(vga.palette[0]);

        // The walls stand in the columns right beside the well over all its
        // rows: no pixel of index 0 there, and the right one as bright as the
        // left one, so a full row runs from wall to wall.
        double wallBrightness[2] = {0, 0};
        const int wallColumns[2] = {WellLeft - 1, WellRight + 1};
        for (int side = 0; side < 2; ++side) {
            const PixelBox wall =
                PixelsOf({WellTop, wallColumns[side], WellBottom, wallColumns[side]});
            int gaps = 0, pixels = 0;
            for (int y = wall.y0; y <= wall.y1; ++y)
                for (int x = wall.x0; x <= wall.x1; ++x) {
                    const int p = vga.pixels[y][x];
                    if (p == 0 && gaps++ == 0)
                        ADD_FAILURE() << "wall in column " << wallColumns[side] << ": pixel (" << x
                                      << ", " << y << ") is index 0";
                    wallBrightness[side] += Luma(vga.palette[p]) - black;
                    ++pixels;
                }
            wallBrightness[side] /= pixels;
            EXPECT_GE(wallBrightness[side], 0.2) << "wall in column " << wallColumns[side];
        }
        EXPECT_NEAR(wallBrightness[0], wallBrightness[1], 0.05);

        // Each field has a rim of its own: going out from any pixel of its
        // edge, a pixel of the picture comes within a little black, unless
        // the way leads into a field that adjoins it.
        auto inOtherField = [](const Quiet& self, int x, int y) {
            for (const Quiet& other : kLevelFields)
                if (&other != &self && Inside(Grow(other.box, kMostBlackAroundAField), x, y))
                    return true;
            return false;
        };
        for (const Quiet& field : kLevelFields) {
            SCOPED_TRACE(field.what);
            const PixelBox b = field.box;
            int open = 0;
            auto framed = [&](int x, int y, int dx, int dy) {
                for (int d = 1; d <= kMostBlackAroundAField + 1; ++d) {
                    const int px = x + d * dx, py = y + d * dy;
                    if (inOtherField(field, px, py) || vga.pixels[py][px] != 0) return;
                }
                if (open++ == 0)
                    ADD_FAILURE() << "no rim beyond edge pixel (" << x << ", " << y << ") going ("
                                  << dx << ", " << dy << ")";
            };
            for (int x = b.x0; x <= b.x1; ++x) {
                framed(x, b.y0, 0, -1);
                framed(x, b.y1, 0, 1);
            }
            for (int y = b.y0; y <= b.y1; ++y) {
                framed(b.x0, y, -1, 0);
                framed(b.x1, y, 1, 0);
            }
        }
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
