// zymolt-bmp-match: does a screenshot show a picture?  Compares the colours
// of the screenshot with those of the picture file at the top-left corner,
// allowing for the 6-bit palette of the display.
//
//   zymolt-bmp-match SCREENSHOT.bmp PICTURE.bmp [PERCENT]
// Exit status 0 when at least PERCENT (default 99) % of the picture's pixels
// match, else 1 (2 when a file cannot be read).  A screen that prints over
// its picture (a name field, the high-score table) matches at a lower share.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/host_measure/screenshot.h"

namespace {

bool Close(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > 4) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: zymolt-bmp-match SCREENSHOT.bmp PICTURE.bmp [PERCENT]\n");
        return 2;
    }
    const long percent = argc == 4 ? std::clamp(std::atol(argv[3]), 1L, 100L) : 99;
    SDL_Surface* shot = LoadRgb(argv[1]);
    SDL_Surface* picture = LoadRgb(argv[2]);
    if (!shot || !picture) {
        std::fprintf(stderr, "zymolt-bmp-match: %s\n", SDL_GetError());
        return 2;
    }
    const int width = std::min(shot->w, picture->w);
    const int height = std::min(shot->h, picture->h);
    long matching = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Close(PixelAt(shot, x, y), PixelAt(picture, x, y))) ++matching;
    const long total = static_cast<long>(picture->w) * picture->h;
    std::printf("%ld of %ld pixels match\n", matching, total);
    return matching * 100 >= total * percent ? 0 : 1;
}
