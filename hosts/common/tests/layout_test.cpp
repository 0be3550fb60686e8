#include "hosts/common/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;
constexpr uint32_t Outside = 0x12345678u;

// A window's worth of pixels, the source scaled onto the window's 4:3 area
// and everything else left as Outside.
struct Window {
    int width, height;
    DisplayArea area;
    std::vector<uint32_t> pixels;

    Window(int w, int h, const std::vector<uint32_t>& source, int sourceWidth, int sourceHeight)
        : width(w), height(h), area(FitDisplayArea(w, h)), pixels(std::size_t(w) * h, Outside) {
        ScaleEven(source.data(), sourceWidth, sourceHeight, pixels.data(), width, area);
    }
    uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Every screen pixel, in text mode and in mode 13, takes the same share of
// the window whatever its size: the brightness it puts into the window is
// the same for all, and its footprint differs from the others' by at most one
// blended line at an edge.  (Nearest-neighbour fails this: at 1.5 times, one
// pixel of a stroke is one line wide and the next two.)  Lit pixels three
// apart keep the footprints apart; nine phases light every pixel once.
TEST(Layout, EveryScreenPixelGetsTheSameShareOfTheWindow) {
    struct Size {
        int w, h;
    };
    const Size screens[] = {{320, 200}, {640, 400}};
    const Size windows[] = {{960, 720}, {1280, 960}, {1920, 1080}, {1001, 777}};
    for (const Size& screen : screens) {
        for (const Size& window : windows) {
            SCOPED_TRACE(testing::Message()
                         << screen.w << "x" << screen.h << " in " << window.w << "x" << window.h);
            const DisplayArea area = FitDisplayArea(window.w, window.h);
            const double across = double(area.width) / screen.w;
            const double down = double(area.height) / screen.h;
            int minWidth = 1 << 30, maxWidth = 0, minHeight = 1 << 30, maxHeight = 0;
            double worstInk = 0;
            for (int phase = 0; phase < 9; ++phase) {
                std::vector<uint32_t> source(std::size_t(screen.w) * screen.h, Black);
                for (int y = phase / 3; y < screen.h; y += 3)
                    for (int x = phase % 3; x < screen.w; x += 3)
                        source[std::size_t(y) * screen.w + x] = White;
                const Window out(window.w, window.h, source, screen.w, screen.h);
                for (int y = phase / 3; y < screen.h; y += 3) {
                    for (int x = phase % 3; x < screen.w; x += 3) {
                        // Where the pixel lands, with one line to spare all round.
                        const int left = std::max(0, int(x * across) - 1);
                        const int right =
                            std::min(area.width, int(std::ceil((x + 1) * across)) + 1);
                        const int top = std::max(0, int(y * down) - 1);
                        const int bottom =
                            std::min(area.height, int(std::ceil((y + 1) * down)) + 1);
                        double ink = 0;
                        int x0 = right, x1 = -1, y0 = bottom, y1 = -1;
                        for (int v = top; v < bottom; ++v) {
                            for (int u = left; u < right; ++u) {
                                const uint32_t p = out.At(area.x + u, area.y + v);
                                const int red = int(p >> 16 & 0xFF);
                                ASSERT_EQ(p & 0xFF, uint32_t(red)) << "grey stays grey";
                                if (red == 0) continue;
                                ink += red / 255.0;
                                x0 = std::min(x0, u), x1 = std::max(x1, u);
                                y0 = std::min(y0, v), y1 = std::max(y1, v);
                            }
                        }
                        ASSERT_GE(x1, 0) << "pixel " << x << "," << y << " vanished";
                        worstInk = std::max(worstInk, std::abs(ink - across * down));
                        minWidth = std::min(minWidth, x1 - x0 + 1);
                        maxWidth = std::max(maxWidth, x1 - x0 + 1);
                        minHeight = std::min(minHeight, y1 - y0 + 1);
                        maxHeight = std::max(maxHeight, y1 - y0 + 1);
                    }
                }
            }
            // Rounding to 8 bits in two passes costs at most a few 255ths a line.
            EXPECT_LT(worstInk, 0.05 * across * down);
            EXPECT_LE(maxWidth - minWidth, 1);
            EXPECT_LE(maxHeight - minHeight, 1);
            EXPECT_LE(maxWidth, int(std::ceil(across)) + 1);
            EXPECT_LE(maxHeight, int(std::ceil(down)) + 1);
        }
    }
}

// At a whole factor the scaler is nearest-neighbour exactly, and it writes
// the area and nothing else.
TEST(Layout, WholeFactorsArePlainPixelRepetition) {
    struct Case {
        int sourceWidth, sourceHeight;
        int areaWidth, areaHeight;
    };
    const Case cases[] = {
        {320, 200, 1280, 800},  // 4 x 4
        {640, 400, 1280, 800},  // 2 x 2
        {320, 200, 960, 600},   // 3 x 3
        {640, 400, 640, 400},   // 1 x 1
    };
    std::mt19937 random(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " onto "
                                        << c.areaWidth << "x" << c.areaHeight);
        std::vector<uint32_t> source(std::size_t(c.sourceWidth) * c.sourceHeight);
        for (uint32_t& p : source) p = static_cast<uint32_t>(random());
        // The area with a margin of two pixels all round.
        const int width = c.areaWidth + 4, height = c.areaHeight + 4;
        const DisplayArea area{2, 2, c.areaWidth, c.areaHeight};
        std::vector<uint32_t> dest(std::size_t(width) * height, Outside);
        ScaleEven(source.data(), c.sourceWidth, c.sourceHeight, dest.data(), width, area);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t got = dest[std::size_t(y) * width + x];
                const int u = x - area.x, v = y - area.y;
                if (u < 0 || v < 0 || u >= area.width || v >= area.height) {
                    ASSERT_EQ(got, Outside) << x << "," << y;
                    continue;
                }
                const int sx = u * c.sourceWidth / area.width;
                const int sy = v * c.sourceHeight / area.height;
                ASSERT_EQ(got, source[std::size_t(sy) * c.sourceWidth + sx]) << x << "," << y;
            }
        }
    }
}

// A window smaller than the screen still shows every part of it: each
// window pixel is the mean of the screen pixels under it.
TEST(Layout, ShrinksByAveraging) {
    std::vector<uint32_t> source(640 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            source[std::size_t(y) * 640 + x] = (x + y) % 2 ? White : Black;
    std::vector<uint32_t> dest(213 * 133, Outside);
    ScaleEven(source.data(), 640, 400, dest.data(), 213, DisplayArea{0, 0, 213, 133});
    for (uint32_t p : dest) {
        const int grey = int(p & 0xFF);
        ASSERT_GE(grey, 100);
        ASSERT_LE(grey, 155);
    }
}

}  // namespace
