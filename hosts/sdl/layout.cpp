/*
 * Fits a 4:3 picture, centred, into a window of any shape, and copies a source frame into that
 * area by nearest-neighbour scaling. ScaleNearest draws into the area that FitDisplayArea returns.
 */
#include "hosts/sdl/layout.h"

#include <cstddef>
#include <vector>

DisplayArea FitDisplayArea(int windowWidth, int windowHeight) {
    DisplayArea a;
    // A window with no width or height gets the DisplayArea as it is default-constructed.
    if (windowWidth <= 0 || windowHeight <= 0) return a;
    const int64_t w = windowWidth, h = windowHeight;
    // The aspect test cross-multiplies in 64 bits, which avoids both division and overflow. At
    // 1920×1080, 5760 ≥ 4320, so the width is (4320+1)/3 = 1440 and x = 240.
    if (w * 3 >= h * 4) {  // wider than 4:3: bars left and right
        a.height = windowHeight;
        // Adding 1 before dividing by 3 rounds to the nearest pixel, and the clamp keeps that
        // rounding from overshooting the window.
        a.width = static_cast<int>((h * 4 + 1) / 3);
        if (a.width > windowWidth) a.width = windowWidth;
    } else {  // taller: bars above and below
        a.width = windowWidth;
        // Adding 2 before dividing by 4 rounds to the nearest pixel, with halves rounding up.
        a.height = static_cast<int>((w * 3 + 2) / 4);
        if (a.height > windowHeight) a.height = windowHeight;
    }
    a.x = (windowWidth - a.width) / 2;
    a.y = (windowHeight - a.height) / 2;
    return a;
}

void ScaleNearest(const uint32_t* source, int width, int height, uint32_t* dest, int destPitch,
                  const DisplayArea& area) {
    if (area.width <= 0 || area.height <= 0 || width <= 0 || height <= 0) return;
    // The source column for each output column is computed once, as x*width/area.width, and reused
    // on every line.
    std::vector<int> columns(static_cast<std::size_t>(area.width));
    for (int x = 0; x < area.width; ++x)
        columns[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<int64_t>(x) * width / area.width);
    int previousRow = -1;
    uint32_t* previousLine = nullptr;
    for (int y = 0; y < area.height; ++y) {
        const int row = static_cast<int>(static_cast<int64_t>(y) * height / area.height);
        // destPitch counts pixels, not bytes, because it steps a uint32_t pointer.
        uint32_t* line = dest + static_cast<int64_t>(area.y + y) * destPitch + area.x;
        if (row == previousRow) {
            // The same source row again: copy the line just made.
            for (int x = 0; x < area.width; ++x) line[x] = previousLine[x];
            continue;
        }
        const uint32_t* src = source + static_cast<int64_t>(row) * width;
        for (int x = 0; x < area.width; ++x) line[x] = src[columns[static_cast<std::size_t>(x)]];
        previousRow = row;
        previousLine = line;
    }
}
