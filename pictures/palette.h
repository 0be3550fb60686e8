// Loads a BMP colour table (blue, green, red, reserved per entry) into the
// display palette, entries 0 to count - 1.
#pragma once

#include <cstdint>

void UploadPalette(const uint8_t* block, int16_t count);
