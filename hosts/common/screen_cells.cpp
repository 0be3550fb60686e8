/*
 * Turns one screen row into cells of Unicode character and colour: text mode reads the stored
 * characters and attributes, mode 13 recognises each cell from its pixels, and other modes give an
 * empty row.
 */
#include "hosts/common/screen_cells.h"

#include "machine/cp437.h"
#include "machine/vga.h"

std::vector<ScreenCell> ScreenRowCells(const Vga& v, int row) {
    std::vector<ScreenCell> cells;
    if (v.mode == 0) {
        for (int c = 0; c < TextColumns; ++c) {
            cells.push_back(
                {Cp437ToUnicode[v.textChar[row - 1][c]], v.textAttr[row - 1][c] & 0x0F});
        }
    } else if (v.mode == 13) {
        for (int c = 1; c <= GraphicsColumns; ++c) {
            int character = 0, colour = 0;
            RecogniseCell(v, row, c, character, colour);
            if (character < 0 || character > 255) {
                cells.push_back({U'\uFFFD', -1});
            } else {
                cells.push_back({Cp437ToUnicode[character], colour});
            }
        }
    }
    return cells;
}
