// End to end: after start-up, zymolt-sim's screenshot of the title is the
// delivered ZYMOLT.DA1, pixel for pixel through the picture's own palette.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/vga.h"
#include "tests/support/machine_fixture.h"

namespace {

std::vector<uint8_t> ReadPngRgb(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

// The title's screenshot after start-up, with the game folder as it is in
// `dir`.
std::vector<uint8_t> TitleShot(const std::filesystem::path& dir) {
    const std::string shot = (dir / "title.png").string();
    const SimResult run = RunSim({"--dir", dir.string(), "/Q"},
                                 "1 key x\n1 key x\n200 shot " + shot + "\n201 key 3\n");
    EXPECT_EQ(run.status, 0) << run.err;
    int width = 0, height = 0;
    std::vector<uint8_t> png = ReadPngRgb(shot, width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    std::filesystem::remove(shot);
    return png;
}

TEST(PicturesTitleSim, ShotEqualsThePictureThroughItsPalette) {
    ScratchDir dir;
    CopyGameFolder(dir.path());

    // Two keys end the two start-up pauses; the shot is taken at the menu.
    const std::string shot = (dir.path() / "title.png").string();
    const SimResult run = RunSim({"--dir", dir.path().string(), "/Q"},
                                 "1 key x\n1 key x\n200 shot " + shot + "\n201 key 3\n");
    ASSERT_EQ(run.status, 0) << run.err;

    int width = 0, height = 0;
    const std::vector<uint8_t> png = ReadPngRgb(shot, width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 200);

    const std::string bmp = dir.Read("ZYMOLT.DA1");
    ASSERT_EQ(bmp.size(), 1078u + 320u * 200u);
    int mismatches = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Rows are stored bottom-up; the colour table is blue, green, red.
            const auto index =
                static_cast<uint8_t>(bmp[1078 + static_cast<size_t>((199 - y) * 320 + x)]);
            const size_t entry = 54 + 4 * static_cast<size_t>(index);
            const uint8_t want[3] = {
                Expand6To8(static_cast<uint8_t>(static_cast<uint8_t>(bmp[entry + 2]) >> 2)),
                Expand6To8(static_cast<uint8_t>(static_cast<uint8_t>(bmp[entry + 1]) >> 2)),
                Expand6To8(static_cast<uint8_t>(static_cast<uint8_t>(bmp[entry + 0]) >> 2))};
            const size_t at = 3 * static_cast<size_t>(y * 320 + x);
            if (png[at] != want[0] || png[at + 1] != want[1] || png[at + 2] != want[2])
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

// The title saved by a paint program with a longer information header shows
// exactly as the delivered one; one with the 12-byte header is not shown.
TEST(PicturesTitleSim, LongerInformationHeadersShowTheSameTitle) {
    ScratchDir dir;
    CopyGameFolder(dir.path());
    const std::string title = dir.Read("ZYMOLT.DA1");
    const std::vector<uint8_t> delivered = TitleShot(dir.path());
    ASSERT_EQ(delivered.size(), 320u * 200u * 3u);

    for (const uint32_t size : {108u, 124u}) {
        SCOPED_TRACE(size);
        dir.Write("ZYMOLT.DA1", WithInfoHeaderSize(title, size));
        EXPECT_TRUE(TitleShot(dir.path()) == delivered);
    }

    dir.Write("ZYMOLT.DA1", WithInfoHeaderSize(title, 12));
    const std::vector<uint8_t> refused = TitleShot(dir.path());
    EXPECT_TRUE(refused == std::vector<uint8_t>(320u * 200u * 3u, 0)) << "the screen stays black";
}
