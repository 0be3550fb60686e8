// SHOWBMP: shows an uncompressed 8-bit BMP file on the 320 x 200 screen and
// loads its palette.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t PicNotBmp = -1;
constexpr int16_t PicNotEightBit = -2;
constexpr int16_t PicCompressed = -3;
constexpr int16_t PicSizeMismatch = -4;
constexpr int16_t PicBadSize = -5;
constexpr int16_t PicOffScreen = -6;

// Shows the picture with its top-left pixel at (x, y); a negative x or y puts
// it at (0, 0) and shrinks a picture larger than the screen.  `error` is
// always written: 0, a Pic code, or the file layer's error number.
void ShowPicture(const std::string& fileName, int16_t x, int16_t y, int16_t& error);
