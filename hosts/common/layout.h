// Where the picture goes in a window and how it is enlarged to fill it: a 4:3
// area as on a VGA monitor, letterboxed, with every screen pixel the same size.
// Pure (no SDL, no browser): every host that draws the screen shares it.
#pragma once

#include <cstdint>

struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest 4:3 rectangle that fits the window, centred.
DisplayArea FitDisplayArea(int windowWidth, int windowHeight);

// Scales a source picture (width x height pixels 0xAARRGGBB, rows packed)
// onto `area` of a destination with `destPitch` pixels per row, touching
// nothing outside the area.
//
// Area-weighted: each destination pixel is the mean of the source it covers,
// weighted by how much of it each source pixel covers.  Every source pixel
// thus gets the same share of the area (area.width / width by
// area.height / height destination pixels), and only a destination pixel that
// straddles the edge of two source pixels is a blend of them; enlarging by a
// whole factor is plain pixel repetition, the same as nearest-neighbour.
// Nearest-neighbour at a fractional factor would give some pixels one line
// more than their neighbours, which makes one-pixel strokes uneven.
void ScaleEven(const uint32_t* source, int width, int height, uint32_t* dest, int destPitch,
               const DisplayArea& area);
