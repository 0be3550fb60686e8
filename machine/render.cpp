// Turning the display into RGB pixels, and reading characters back from the
// mode-13 framebuffer.

#include <cstdint>
#include <unordered_map>

#include "machine/font.h"
#include "machine/vga.h"

static uint32_t Argb(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

void RenderVga(const Vga& v, uint32_t* out, int& width, int& height) {
    if (v.mode == 13) {
        width = GraphicsWidth;
        height = GraphicsHeight;
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i] = Argb(Expand6To8(v.palette[i][0]), Expand6To8(v.palette[i][1]),
                              Expand6To8(v.palette[i][2]));
        }
        for (int y = 0; y < GraphicsHeight; ++y) {
            for (int x = 0; x < GraphicsWidth; ++x) *out++ = colours[v.pixels[y][x]];
        }
        return;
    }
    if (v.mode == 9) {
        width = 640;
        height = 350;
        for (int i = 0; i < width * height; ++i) out[i] = Argb(0, 0, 0);
        return;
    }

    // Text mode: 8 x 16 cells, each glyph row shown twice.  The attribute's
    // low nibble is the foreground, bits 4-6 the background; the blink bit is
    // not shown.
    width = TextColumns * 8;
    height = TextRows * 16;
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = Argb(TextModeRgb[i][0], TextModeRgb[i][1], TextModeRgb[i][2]);
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            const uint8_t* glyph = Font8x8[v.textChar[row][column]];
            const uint8_t attr = v.textAttr[row][column];
            const uint32_t fg = colours[attr & 15];
            const uint32_t bg = colours[(attr >> 4) & 7];
            for (int y = 0; y < 16; ++y) {
                const uint8_t bits = glyph[y / 2];
                uint32_t* line = out + (row * 16 + y) * width + column * 8;
                for (int x = 0; x < 8; ++x) line[x] = (bits & (0x80 >> x)) != 0 ? fg : bg;
            }
        }
    }
}

// A glyph's 64 pixels as one number, row 0 in the top byte.
static uint64_t GlyphMask(const uint8_t rows[8]) {
    uint64_t mask = 0;
    for (int y = 0; y < 8; ++y) mask = (mask << 8) | rows[y];
    return mask;
}

// Mask -> character.  Where several characters share a shape the printable
// one with the lowest code wins (ASCII 32-126, then 127-255, then the
// control range); a blank cell is always a space and a full one 219.
static const std::unordered_map<uint64_t, int>& GlyphsByMask() {
    static const std::unordered_map<uint64_t, int> map = [] {
        std::unordered_map<uint64_t, int> m;
        for (int c = 32; c < 256; ++c) m.emplace(GlyphMask(Font8x8[c]), c);
        for (int c = 0; c < 32; ++c) m.emplace(GlyphMask(Font8x8[c]), c);
        m[0] = 32;
        m[~uint64_t{0}] = 219;
        return m;
    }();
    return map;
}

void RecogniseCell(const Vga& v, int row, int column, int& character, int& colour) {
    character = -1;
    colour = -1;
    if (row < 1 || row > TextRows || column < 1 || column > GraphicsColumns) return;
    const auto& glyphs = GlyphsByMask();
    int foreground = 0;
    uint64_t mask = 0;
    for (int y = 0; y < 8; ++y) {
        const uint8_t* line = &v.pixels[(row - 1) * 8 + y][(column - 1) * 8];
        for (int x = 0; x < 8; ++x) {
            mask <<= 1;
            if (line[x] == 0) continue;
            if (foreground != 0 && line[x] != foreground) return;  // two colours
            foreground = line[x];
            mask |= 1;
        }
    }
    if (mask == 0) {
        character = 32;
        colour = 0;
        return;
    }
    const auto found = glyphs.find(mask);
    if (found == glyphs.end()) return;
    character = found->second;
    colour = foreground;
}
