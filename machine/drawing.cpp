// Points and lines in mode 13, with the optional logical window.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "machine/console.h"
#include "machine/display.h"
#include "machine/vga.h"

// Logical coordinates become whole pixels by scaling and rounding to the
// nearest pixel (halves go right / down): logical x lands on pixel
// floor(x * 319 / right + 0.5), and likewise for y with 199 / bottom.  The
// result is held to a range far beyond the screen so that any input stays a
// well-defined whole number; such points are clipped anyway.
static int64_t LogicalToPixel(int32_t value, float bound, int pixels) {
    const double scaled = std::floor(static_cast<double>(value) * (pixels - 1) / bound + 0.5);
    constexpr double limit = 1e12;
    return static_cast<int64_t>(std::clamp(scaled, -limit, limit));
}

static void ToPixel(int32_t x, int32_t y, int64_t& px, int64_t& py) {
    if (vga.logicalWindow) {
        px = LogicalToPixel(x, vga.logicalRight, GraphicsWidth);
        py = LogicalToPixel(y, vga.logicalBottom, GraphicsHeight);
    } else {
        px = x;
        py = y;
    }
}

void SetPixel(int32_t x, int32_t y, int16_t colour) {
    DisplayChange change;
    if (vga.mode != 13) return;
    int64_t px = 0, py = 0;
    ToPixel(x, y, px, py);
    if (px < 0 || px >= GraphicsWidth || py < 0 || py >= GraphicsHeight) return;
    vga.pixels[py][px] = static_cast<uint8_t>(colour & 0xFF);
}

// The pixels of Bresenham's line from (x1, y1) to (x2, y2), both ends
// included: one pixel per step along the longer axis, the other coordinate
// being the exact one rounded to the nearest (halves away from the first
// point).  Each pixel's position is computed directly from its step, so only
// the steps that fall on the screen are visited however long the line is.
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour) {
    DisplayChange change;
    if (vga.mode != 13) return;
    int64_t ax = 0, ay = 0, bx = 0, by = 0;
    ToPixel(x1, y1, ax, ay);
    ToPixel(x2, y2, bx, by);
    const auto index = static_cast<uint8_t>(colour & 0xFF);

    const bool alongX = std::llabs(bx - ax) >= std::llabs(by - ay);
    // Major axis: a (start), b (end), limit; minor axis: m (start), d (delta).
    const int64_t a = alongX ? ax : ay;
    const int64_t b = alongX ? bx : by;
    const int64_t m = alongX ? ay : ax;
    const int64_t d = alongX ? by - ay : bx - ax;
    const int64_t majorLimit = alongX ? GraphicsWidth : GraphicsHeight;
    const int64_t minorLimit = alongX ? GraphicsHeight : GraphicsWidth;
    const int64_t length = b > a ? b - a : a - b;  // steps after the first pixel
    const int64_t direction = b >= a ? 1 : -1;

    // Steps whose major coordinate lies on the screen.
    int64_t firstStep = 0, lastStep = 0;
    if (direction > 0) {
        firstStep = std::max<int64_t>(0, -a);
        lastStep = std::min<int64_t>(length, majorLimit - 1 - a);
    } else {
        firstStep = std::max<int64_t>(0, a - (majorLimit - 1));
        lastStep = std::min<int64_t>(length, a);
    }
    __extension__ typedef __int128 Wide;
    const Wide absD = d < 0 ? -static_cast<Wide>(d) : static_cast<Wide>(d);
    for (int64_t step = firstStep; step <= lastStep; ++step) {
        int64_t offset = 0;
        if (length > 0) {
            offset = static_cast<int64_t>((2 * static_cast<Wide>(step) * absD + length) /
                                          (2 * static_cast<Wide>(length)));
            if (d < 0) offset = -offset;
        }
        const int64_t major = a + direction * step;
        const int64_t minor = m + offset;
        if (minor < 0 || minor >= minorLimit) continue;
        if (alongX)
            vga.pixels[minor][major] = index;
        else
            vga.pixels[major][minor] = index;
    }
}

void SetLogicalWindow(float right, float bottom) {
    // A window without extent (or not a number) maps nothing anywhere.
    if (!std::isfinite(right) || !std::isfinite(bottom) || right == 0.0f || bottom == 0.0f) {
        ServiceFailure("Illegal function call");
    }
    DisplayChange change;
    vga.logicalWindow = true;
    vga.logicalRight = right;
    vga.logicalBottom = bottom;
}
