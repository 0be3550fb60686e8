// Where the picture goes in the window: a 4:3 area as on a VGA monitor,
// letterboxed, filled by nearest-neighbour scaling.  Pure (no SDL).
#pragma once

#include <cstdint>

struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest 4:3 rectangle that fits the window, centred.
DisplayArea FitDisplayArea(int windowWidth, int windowHeight);

// Scales a source picture (width x height pixels, rows packed) onto `area` of
// a destination with `destPitch` pixels per row, by nearest-neighbour
// sampling: destination pixel (x, y) of the area shows source pixel
// (x * width / area.width, y * height / area.height).
void ScaleNearest(const uint32_t* source, int width, int height, uint32_t* dest, int destPitch,
                  const DisplayArea& area);
