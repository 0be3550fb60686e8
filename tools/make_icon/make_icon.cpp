// Draws the game's icon: a dark well with a few coloured blocks settled at its
// top and a piece rising from below.  Usage: make_icon <size> <out.png>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Fields are four bytes in r, g, b, a order, so a row of the image vector can be handed to libpng
// as an RGBA row without conversion.
struct Rgba {
    uint8_t r, g, b, a;
};

// Cells of an 8 x 8 grid: column, row, colour index.
struct Cell {
    // `colour` indexes Colours, whose seven entries allow values 0 to 6.
    int column, row, colour;
};

const Rgba Colours[] = {
    {255, 92, 92, 255},  {255, 184, 64, 255},  {250, 236, 90, 255},  {96, 220, 120, 255},
    {80, 200, 255, 255}, {150, 120, 255, 255}, {240, 110, 220, 255},
};

// Settled blocks gather at the top; an upright T rises from the bottom.
const Cell Blocks[] = {
    {1, 1, 0}, {2, 1, 0}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}, {6, 1, 3}, {1, 2, 4}, {2, 2, 0},
    {5, 2, 3}, {6, 2, 3}, {1, 3, 4}, {6, 3, 2}, {3, 5, 6}, {3, 6, 6}, {4, 6, 6}, {3, 7, 6},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon <size> <out.png>\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, and the range check below rejects that.
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "make_icon: size must be 16 to 1024\n");
        return 2;
    }
    // Every pixel starts fully transparent; the pixels skipped at the rounded corners keep that.
    std::vector<Rgba> image(static_cast<size_t>(size * size), Rgba{0, 0, 0, 0});
    // For example, size 64 gives 8-pixel grid cells and a corner radius of 7.68.
    const double cell = size / 8.0;
    const double radius = size * 0.12;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rounded square with a deep blue-violet gradient.
            const double cx = std::min(x + 0.5, size - x - 0.5);
            const double cy = std::min(y + 0.5, size - y - 0.5);
            if (cx < radius && cy < radius && std::hypot(radius - cx, radius - cy) > radius) {
                continue;
            }
            // t runs from 0 on the top row towards 1 at the bottom, so blue rises from 48 to just
            // under 88.
            const double t = static_cast<double>(y) / size;
            Rgba p{static_cast<uint8_t>(18 + 20 * t), static_cast<uint8_t>(16 + 10 * t),
                   static_cast<uint8_t>(48 + 40 * t), 255};
            // The well's walls.
            const int gx = static_cast<int>(x / cell);
            if (gx == 0 || gx == 7) p = Rgba{70, 76, 120, 255};
            image[static_cast<size_t>(y * size + x)] = p;
        }
    }
    // Blocks are painted after the background and replace its pixels; their columns 1 to 6 never
    // reach the walls, and starting one cell in keeps them clear of the transparent corners.
    for (const Cell& c : Blocks) {
        const Rgba colour = Colours[c.colour];
        // Edges come from truncating multiples of `cell`, so neighbours meet without gaps: at size
        // 100 (cell 12.5) column 1 spans x 12 to 24 and column 2 spans 25 to 36.
        const int x0 = static_cast<int>(c.column * cell),
                  x1 = static_cast<int>((c.column + 1) * cell);
        const int y0 = static_cast<int>(c.row * cell), y1 = static_cast<int>((c.row + 1) * cell);
        // The bevel is one pixel wide below size 128, e.g. four pixels at size 256.
        const int bevel = std::max(1, size / 64);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Rgba p = colour;
                const bool light = x - x0 < bevel || y - y0 < bevel;
                const bool dark = x1 - 1 - x < bevel || y1 - 1 - y < bevel;
                if (light)
                    p = Rgba{static_cast<uint8_t>(std::min(255, p.r + 60)),
                             static_cast<uint8_t>(std::min(255, p.g + 60)),
                             static_cast<uint8_t>(std::min(255, p.b + 60)), 255};
                // Darkening runs after lightening, so the top-right and bottom-left corner pixels
                // that match both tests end up as the lightened colour halved.
                if (dark)
                    p = Rgba{static_cast<uint8_t>(p.r / 2), static_cast<uint8_t>(p.g / 2),
                             static_cast<uint8_t>(p.b / 2), 255};
                image[static_cast<size_t>(y * size + x)] = p;
            }
        }
    }

    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on a write error, so the handler reports it and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "make_icon: could not write %s\n", argv[2]);
        std::fclose(out);
        return 1;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each row is `size` Rgba values stored contiguously, which is the 4 * size bytes one RGBA row
    // needs.
    for (int y = 0; y < size; ++y) {
        png_write_row(png,
                      reinterpret_cast<png_const_bytep>(&image[static_cast<size_t>(y * size)]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result of fclose sets the exit status, so a failure while flushing the file still gives
    // 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
