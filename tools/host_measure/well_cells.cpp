// zymolt-well-cells: where the piece is in a screenshot of a game.  Reads a
// mode-13 screenshot (320 x 200, as the window host writes them) and names
// the cells of the well, and of the rows below it where pieces enter, that
// hold a pixel that is neither the level picture's nor the well's own
// near-black (palette index 0 of the level pictures, the colour most of the
// well shows, and the colour of an erased cell): at the start of a game, the
// rising piece.
//
//   zymolt-well-cells SCREENSHOT.bmp LEVEL_PICTURE.bmp
// prints "left COLUMN" (the leftmost such column of the screen grid) and
// "shape ROW,COLUMN ..." (the cells relative to the topmost row and the
// leftmost column, row by row); exit status 1 when the well is empty or the
// screenshot is not of mode 13, 2 when it cannot be read.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "game/layout.h"
#include "tools/host_measure/screenshot.h"

namespace {

constexpr int CellSize = 8;    // pixels of a character cell in mode 13
constexpr int LowestRow = 24;  // a piece's box reaches down to here

bool CellLit(const SDL_Surface* s, const SDL_Surface* picture, int row, int column,
             uint32_t background) {
    for (int y = (row - 1) * CellSize; y < row * CellSize; ++y) {
        for (int x = (column - 1) * CellSize; x < column * CellSize; ++x) {
            const uint32_t p = PixelAt(s, x, y);
            if (p != background && p != PixelAt(picture, x, y)) return true;
        }
    }
    return false;
}

// The colour of most of the well's pixels.
uint32_t Background(const SDL_Surface* s) {
    std::map<uint32_t, int> counts;
    for (int y = (WellTop - 1) * CellSize; y < LowestRow * CellSize; ++y) {
        for (int x = (WellLeft - 1) * CellSize; x < WellRight * CellSize; ++x)
            ++counts[PixelAt(s, x, y)];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zymolt-well-cells SCREENSHOT.bmp LEVEL_PICTURE.bmp\n");
        return 2;
    }
    SDL_Surface* shot = LoadRgb(argv[1]);
    SDL_Surface* picture = LoadRgb(argv[2]);
    if (!shot || !picture) {
        std::fprintf(stderr, "zymolt-well-cells: %s\n", SDL_GetError());
        return 2;
    }
    if (shot->w != 320 || shot->h != 200 || picture->w != 320 || picture->h != 200) {
        std::fprintf(stderr, "zymolt-well-cells: not a mode-13 screen (%d x %d)\n", shot->w,
                     shot->h);
        return 1;
    }
    const uint32_t background = Background(shot);
    std::vector<std::pair<int, int>> cells;
    for (int row = WellTop; row <= LowestRow; ++row) {
        for (int column = WellLeft; column <= WellRight; ++column) {
            if (CellLit(shot, picture, row, column, background)) cells.emplace_back(row, column);
        }
    }
    if (cells.empty()) {
        std::printf("empty\n");
        return 1;
    }
    int top = cells.front().first, left = cells.front().second;
    for (const auto& [row, column] : cells) left = std::min(left, column);
    std::printf("left %d\nshape", left);
    for (const auto& [row, column] : cells) std::printf(" %d,%d", row - top, column - left);
    std::printf("\n");
    return 0;
}
