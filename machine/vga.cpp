// The display adapter's state, its standard palettes and the mode services.

#include "machine/vga.h"

#include <algorithm>
#include <cstring>

#include "machine/console.h"
#include "machine/display.h"
#include "machine/internal.h"
#include "machine/lowlevel.h"

Vga vga;
std::mutex VgaMutex;
std::atomic<uint32_t> VgaVersion{0};

// The 16 colours of the colour text modes, in the usual order: black, blue,
// green, cyan, red, magenta, brown, light grey, then the same eight bright.
const uint8_t TextModeRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

static void SetEntry(uint8_t palette[256][3], int index, int r, int g, int b) {
    palette[index][0] = static_cast<uint8_t>(r);
    palette[index][1] = static_cast<uint8_t>(g);
    palette[index][2] = static_cast<uint8_t>(b);
}

// The palette that a switch to mode 13 loads, laid out like the one a VGA
// card loads (components are 6-bit, 0-63):
//   0-15    the 16 text colours (the 8-bit values 00, 55, AA, FF become
//           0, 21, 42, 63);
//   16-31   a grey ramp from black to white in even steps;
//   32-247  nine hue wheels of 24 colours each: three brightnesses (full,
//           about 45 % and about 25 %) times three saturations (strong,
//           moderate, pale).  Each wheel runs blue, magenta, red, yellow,
//           green, cyan and back towards blue, one component changing at a
//           time in four even steps between the wheel's low and high level;
//   248-255 black.
void LoadDefaultGraphicsPalette(uint8_t palette[256][3]) {
    for (int i = 0; i < 16; ++i) {
        SetEntry(palette, i, TextModeRgb[i][0] >> 2, TextModeRgb[i][1] >> 2,
                 TextModeRgb[i][2] >> 2);
    }
    for (int i = 0; i < 16; ++i) {
        const int grey = (i * 63 + 7) / 15;  // nearest of i * 63 / 15
        SetEntry(palette, 16 + i, grey, grey, grey);
    }

    // High level of each brightness, and the low level of each saturation as
    // a fraction of the high level (0, about 1/2 and about 5/7).
    constexpr int highs[3] = {63, 28, 16};
    constexpr int lowNumerators[3] = {0, 1, 5};
    constexpr int lowDenominators[3] = {1, 2, 7};
    int index = 32;
    for (int brightness = 0; brightness < 3; ++brightness) {
        for (int saturation = 0; saturation < 3; ++saturation) {
            const int high = highs[brightness];
            const int low = high * lowNumerators[saturation] / lowDenominators[saturation];
            // The five levels a changing component passes through.
            int level[5];
            for (int k = 0; k < 5; ++k) level[k] = low + ((high - low) * k + 2) / 4;
            // Six legs of four steps: which component moves and in which
            // direction, starting from blue (low, low, high).
            int rgb[3] = {low, low, high};
            constexpr int legComponent[6] = {0, 2, 1, 0, 2, 1};
            constexpr bool legRises[6] = {true, false, true, false, true, false};
            for (int leg = 0; leg < 6; ++leg) {
                for (int step = 0; step < 4; ++step) {
                    SetEntry(palette, index++, rgb[0], rgb[1], rgb[2]);
                    rgb[legComponent[leg]] = legRises[leg] ? level[step + 1] : level[3 - step];
                }
            }
        }
    }
    while (index < 256) SetEntry(palette, index++, 0, 0, 0);
}

// Every text cell blank (VgaMutex held).
static void BlankTextLocked() {
    std::memset(vga.textChar, BlankChar, sizeof vga.textChar);
    std::memset(vga.textAttr, BlankAttr, sizeof vga.textAttr);
}
// Every pixel index 0 (VgaMutex held).
static void BlankPixelsLocked() {
    std::memset(vga.pixels, 0, sizeof vga.pixels);
}

// A mode switch: blank screen, standard palette, no logical window, cursor
// home.  The foreground colour goes back to the mode's usual one (light grey
// in text mode, white in the graphics modes), as the display's own mode
// switch leaves it.
static void SwitchModeLocked(int16_t mode) {
    vga.mode = mode;
    BlankTextLocked();
    BlankPixelsLocked();
    LoadDefaultGraphicsPalette(vga.palette);
    vga.cursorRow = 1;
    vga.cursorColumn = 1;
    vga.colour = mode == 0 ? 7 : 15;
    vga.logicalWindow = false;
    vga.logicalRight = GraphicsWidth - 1;
    vga.logicalBottom = GraphicsHeight - 1;
}

void ResetDisplay() {
    DisplayChange change;
    SwitchModeLocked(0);
}

void SetScreenMode(int16_t mode) {
    if (mode != 0 && mode != 9 && mode != 13) ServiceFailure("Illegal function call");
    DisplayChange change;
    SwitchModeLocked(mode);
}

void ClearScreen() {
    DisplayChange change;
    if (vga.mode == 13)
        BlankPixelsLocked();
    else
        BlankTextLocked();
    vga.cursorRow = 1;
    vga.cursorColumn = 1;
}

void GetVideoState(int16_t& mode, int16_t& columns, int16_t& page) {
    std::lock_guard<std::mutex> lock(VgaMutex);
    switch (vga.mode) {
        case 13:
            mode = 0x13;
            columns = GraphicsColumns;
            break;
        case 9:
            mode = 0x10;
            columns = TextColumns;
            break;
        default:
            mode = 3;
            columns = TextColumns;
            break;
    }
    page = 0;
}

void SetPaletteBlock(int16_t first, int16_t count, const uint8_t* rgb) {
    if (rgb == nullptr || count <= 0) return;
    DisplayChange change;
    // Entries past 255 do not exist; the block stops there.
    const int start = std::max<int>(first, 0);
    const int end = std::min<int>(first + count, 256);
    for (int i = start; i < end; ++i) {
        const uint8_t* entry = rgb + 3 * (i - first);
        for (int c = 0; c < 3; ++c) vga.palette[i][c] = entry[c] & 63;
    }
}
