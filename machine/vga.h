// The in-memory display adapter: plain data that the console services write
// and that hosts and tests read.
//
// Text mode 0 is an 80 x 25 grid of (character, attribute) cells; mode 13 is a
// 320 x 200 framebuffer of palette indices with a 256-entry palette of 6-bit
// components; mode 9 is only passed through and shows nothing.  The text
// cursor, the colour and the logical window belong here too because every
// screen service shares them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int GraphicsWidth = 320;
constexpr int GraphicsHeight = 200;
constexpr int GraphicsColumns = 40;

struct Vga {
    int16_t mode = 0;  // 0, 9 or 13, as SetScreenMode names them

    // Text mode: code page 437 character and attribute (low nibble the
    // foreground colour 0-15, high nibble the background).
    uint8_t textChar[TextRows][TextColumns] = {};
    uint8_t textAttr[TextRows][TextColumns] = {};

    // Mode 13: palette indices, row-major, y from the top.
    uint8_t pixels[GraphicsHeight][GraphicsWidth] = {};
    // 256 entries of red, green, blue, each 0-63.
    uint8_t palette[256][3] = {};

    // Text cursor, 1-based, and the current foreground colour.
    int16_t cursorRow = 1;
    int16_t cursorColumn = 1;
    int16_t colour = 7;

    // Logical window of SetLogicalWindow (mode 13 drawing only).
    bool logicalWindow = false;
    float logicalRight = 319.0f;
    float logicalBottom = 199.0f;
};

// The one display.  Every screen service takes VgaMutex while it changes the
// display and bumps VgaVersion afterwards, so a host thread can copy a
// consistent picture and present only when something changed.
extern Vga vga;
extern std::mutex VgaMutex;
extern std::atomic<uint32_t> VgaVersion;

// The standard palettes loaded by a mode switch.
void LoadDefaultGraphicsPalette(uint8_t palette[256][3]);
// The 16 text-mode colours as 8-bit RGB.
extern const uint8_t TextModeRgb[16][3];

// Turns a 6-bit palette component into 8 bits (0 -> 0, 63 -> 255).
inline uint8_t Expand6To8(uint8_t v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// Renders the display as 0xAARRGGBB pixels.  Mode 13 gives 320 x 200; text
// mode gives 640 x 400 (8 x 8 glyphs doubled in height to 8 x 16); mode 9
// gives 640 x 350 of black.  `out` must hold width * height pixels; the sizes
// come back through width and height.  Call with VgaMutex held or on a copy.
void RenderVga(const Vga& v, uint32_t* out, int& width, int& height);
constexpr int MaxRenderPixels = 640 * 400;

// Recognises a mode-13 character cell (row 1-25, column 1-40) from its 64
// pixels: a cell whose set pixels all share one non-zero colour over index 0
// and match a font glyph gives that character and colour; an all-0 cell gives
// a space and colour 0; anything else gives character -1 and colour -1.
void RecogniseCell(const Vga& v, int row, int column, int& character, int& colour);
