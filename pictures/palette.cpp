#include "pictures/palette.h"

#include "machine/lowlevel.h"

namespace {
// The converted entries, red, green, blue per entry, handed to the display in
// one request.
uint8_t Staging[256 * 3];
}  // namespace

void UploadPalette(const uint8_t* block, int16_t count) {
    if (count <= 0) return;
    if (count > 256) count = 256;
    for (int k = 0; k < count; ++k) {
        const uint8_t* entry = block + 4 * k;  // blue, green, red, reserved
        // Dropping the two low bits turns 8-bit intensities into the
        // display's 6-bit ones.
        Staging[3 * k + 0] = static_cast<uint8_t>(entry[2] >> 2);
        Staging[3 * k + 1] = static_cast<uint8_t>(entry[1] >> 2);
        Staging[3 * k + 2] = static_cast<uint8_t>(entry[0] >> 2);
    }
    SetPaletteBlock(0, count, Staging);
}
