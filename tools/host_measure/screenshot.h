// Reading the window host's screenshots (BMP files) for the measuring tools:
// every picture in one 32-bit pixel format, pixels read as 0xRRGGBB.
#pragma once

#include <SDL.h>

#include <cstdint>

// The BMP file at `path` in ARGB8888, or null when it cannot be read; the
// caller frees it (SDL_FreeSurface).
inline SDL_Surface* LoadRgb(const char* path) {
    SDL_Surface* loaded = SDL_LoadBMP(path);
    if (!loaded) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return rgb;
}

// The colour of the pixel at (x, y) of a surface from LoadRgb, as 0xRRGGBB.
inline uint32_t PixelAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[static_cast<int64_t>(y) * (s->pitch / 4) + x] &
           0xFFFFFF;
}
