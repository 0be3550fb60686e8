// The character grid of graphics mode 13 in pixels: every cell is 8 x 8
// pixels, cell (row, column) from 1 starting at pixel ((column - 1) * 8,
// (row - 1) * 8).  Screen layouts name their places as areas of cells; the
// pictures that frame those places, and the tests that check them, need the
// pixels.
#pragma once

constexpr int CellPixels = 8;

// A rectangle of character cells, all four bounds inside, 1-based.
struct CellArea {
    int top, left, bottom, right;
};

// A rectangle of pixels, all four bounds inside, from 0.
struct PixelBox {
    int x0, y0, x1, y1;
};

constexpr PixelBox PixelsOf(CellArea a) {
    return {(a.left - 1) * CellPixels, (a.top - 1) * CellPixels, a.right * CellPixels - 1,
            a.bottom * CellPixels - 1};
}

// The box widened by `by` pixels on every side (narrowed for a negative `by`).
constexpr PixelBox Grow(PixelBox b, int by) {
    return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
}

constexpr bool Inside(PixelBox b, int x, int y) {
    return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}
