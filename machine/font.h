// The 8 x 8 code page 437 font of the display, drawn in font.cpp.
#pragma once

#include <cstdint>

// Font8x8[c][r] is row r (0 top) of character c; bit 7 is the leftmost pixel.
extern const uint8_t Font8x8[256][8];
