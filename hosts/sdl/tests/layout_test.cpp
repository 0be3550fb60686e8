#include "hosts/sdl/layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Layout, FitsA43AreaCentredWithBars) {
    struct Case {
        int w, h;
        DisplayArea want;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},        // the default window: no bars
        {1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
        {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
        {641, 480, {0, 0, 640, 480}},        // one spare column goes to the right
        {1, 1, {0, 0, 1, 1}},
        {0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const DisplayArea a = FitDisplayArea(c.w, c.h);
        EXPECT_EQ(a.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(a.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(a.width, c.want.width) << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.want.height) << c.w << "x" << c.h;
    }
}

TEST(Layout, ScalesMode13PixelsIntoTallerBlocks) {
    // 320 x 200 into 960 x 720: each pixel 3 wide and 3.6 high, so rows of
    // the picture alternate between 3 and 4 lines (pixels 1.2 times taller
    // than wide), and nothing outside the area is touched.
    std::vector<uint32_t> source(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            source[static_cast<size_t>(y * 320 + x)] = static_cast<uint32_t>(y << 16 | x);
    const int pitch = 1000;
    std::vector<uint32_t> dest(static_cast<size_t>(pitch) * 740, 0xDEADBEEF);
    const DisplayArea area{20, 10, 960, 720};
    ScaleNearest(source.data(), 320, 200, dest.data(), pitch, area);
    std::vector<int> linesPerRow(200, 0);
    for (int y = 0; y < 720; ++y) {
        const uint32_t* line = &dest[static_cast<size_t>((10 + y) * pitch + 20)];
        const int row = static_cast<int>(line[0] >> 16);
        ++linesPerRow[static_cast<size_t>(row)];
        for (int x = 0; x < 960; ++x)
            ASSERT_EQ(line[x], static_cast<uint32_t>(row << 16 | (x / 3)));
    }
    for (int row = 0; row < 200; ++row) {
        EXPECT_GE(linesPerRow[static_cast<size_t>(row)], 3);
        EXPECT_LE(linesPerRow[static_cast<size_t>(row)], 4);
    }
    EXPECT_EQ(dest[static_cast<size_t>(9 * pitch + 500)], 0xDEADBEEF);
    EXPECT_EQ(dest[static_cast<size_t>(100 * pitch + 19)], 0xDEADBEEF);
    EXPECT_EQ(dest[static_cast<size_t>(100 * pitch + 980)], 0xDEADBEEF);
    EXPECT_EQ(dest[static_cast<size_t>(730 * pitch + 500)], 0xDEADBEEF);
}

}  // namespace
