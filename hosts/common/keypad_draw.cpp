/*
 * Draws the open keypad over a frame in the 8 x 8 font. A dark backing fills the keypad's place,
 * and each row's keys split its inner width into equal slices. The highlighted key uses its own
 * face and lettering colours, and each label is converted to code page 437 and centred. Canvas
 * turns the 320 x 200 screen's coordinates into frame pixels by the whole factors width / 320 and
 * height / 200, and clips every fill to the frame.
 */
#include "hosts/common/keypad_draw.h"

#include <algorithm>
#include <string>

#include "machine/cp437.h"
#include "machine/font.h"

namespace {

constexpr uint32_t Backing = 0xFF101820;
constexpr uint32_t Face = 0xFF34404E;
constexpr uint32_t Lettering = 0xFFF0F0F0;
constexpr uint32_t HighlightFace = 0xFFFFD040;
constexpr uint32_t HighlightLettering = 0xFF000000;

// Drawing in the 320 x 200 pixels of the screen, each `sx` x `sy` frame pixels.
struct Canvas {
    uint32_t* frame;
    int width, height, sx, sy;

    void Fill(int x, int y, int w, int h, uint32_t colour) const {
        // Each screen pixel becomes an sx x sy block. With a 640 x 400 frame, Fill(8, 6, 304, 84)
        // covers frame columns 16 to 623 and rows 12 to 179.
        for (int fy = std::max(0, y * sy); fy < std::min(height, (y + h) * sy); ++fy) {
            uint32_t* line = frame + static_cast<int64_t>(fy) * width;
            std::fill(line + std::max(0, x * sx), line + std::min(width, (x + w) * sx), colour);
        }
    }

    void Glyph(int x, int y, unsigned char c, uint32_t colour) const {
        for (int r = 0; r < 8; ++r) {
            for (int b = 0; b < 8; ++b) {
                // Bit 7 of a row byte is the glyph's leftmost pixel, so the mask walks from 0x80
                // rightwards.
                if (Font8x8[c][r] & (0x80 >> b)) Fill(x + b, y + r, 1, 1, colour);
            }
        }
    }
};

}  // namespace

void DrawKeypad(const Keypad& keypad, uint32_t* frame, int width, int height) {
    // A frame smaller than the screen would give a scale factor of 0, so nothing is drawn.
    if (!keypad.Open() || width < 320 || height < 200) return;
    const Canvas canvas{frame, width, height, width / 320, height / 200};
    canvas.Fill(KeypadLeft, KeypadTop, KeypadWidth, KeypadHeight, Backing);
    const int inner = KeypadWidth - 4;
    for (int row = 0; row < KeypadRows; ++row) {
        const auto& keys = KeypadRow(row);
        const int count = static_cast<int>(keys.size());
        // Rows start 2 pixels inside the backing, leaving a 2-pixel border above the first row.
        const int y = KeypadTop + 2 + row * KeypadRowHeight;
        for (int column = 0; column < count; ++column) {
            // Integer division spreads the remainder so neighbouring keys share edges and the last
            // ends exactly at the inner width. For a row of 10 keys, inner is 300, and column 3
            // spans x 100 to 130.
            const int x0 = KeypadLeft + 2 + inner * column / count;
            const int x1 = KeypadLeft + 2 + inner * (column + 1) / count;
            const bool lit = row == keypad.Row() && column == keypad.Column();
            // One pixel is left bare on every side of a key, so adjacent keys show a 2-pixel gap
            // of backing.
            canvas.Fill(x0 + 1, y + 1, x1 - x0 - 2, KeypadRowHeight - 2,
                        lit ? HighlightFace : Face);
            std::string label;
            // Every label is in code page 437; a wrong one would show as nothing.
            Utf8ToCp437(keys[static_cast<size_t>(column)].label, label);
            const int labelWidth = 8 * static_cast<int>(label.size());
            // Centring uses the converted label's byte count, one 8-pixel glyph per byte.
            int x = x0 + (x1 - x0 - labelWidth) / 2;
            for (char c : label) {
                canvas.Glyph(x, y + (KeypadRowHeight - 8) / 2, static_cast<unsigned char>(c),
                             lit ? HighlightLettering : Lettering);
                x += 8;
            }
        }
    }
}
