// SHOWBMP: the picture display unit.
//
// Accepts Windows BMP files of one narrow kind: uncompressed, 8 bits per
// pixel, a full 256-entry colour table.  The file is checked, its palette
// loaded, and the picture drawn pixel by pixel from its bottom row upwards.
//
// The information header that follows the 14-byte file header comes in
// several sizes.  The ones taken (40 bytes, and the longer 52, 56, 108 and
// 124 that paint programs write) all begin with the 40-byte fields read here;
// the colour table follows the header, wherever its size puts it.  Any other
// size is a layout this unit does not read (the 12-byte one has 16-bit
// sizes), so the file is refused as not a picture of the accepted kind
// rather than drawn in colours taken from the wrong bytes.
#include "pictures/showbmp.h"

#include <climits>
#include <cstdint>

#include "machine/console.h"
#include "machine/lowlevel.h"
#include "machine/vga.h"
#include "pictures/palette.h"

namespace {

constexpr int HeaderSize = 54;
constexpr int FileHeaderBytes = 14;
constexpr int ColourTableBytes = 1024;
// Offsets of the header's fields.
constexpr int FileSizeField = 2;
constexpr int PixelOffsetField = 10;
constexpr int WidthField = 18;
constexpr int HeightField = 22;
constexpr int PlanesField = 26;
constexpr int BitsPerPixelField = 28;
constexpr int CompressionField = 30;

bool KnownInfoHeaderSize(int32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Little-endian fields of the header text (offsets from 0).
int32_t Field32(const std::string& header, int offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<uint8_t>(header[static_cast<size_t>(offset + i)]);
    }
    return static_cast<int32_t>(v);
}

int16_t Field16(const std::string& header, int offset) {
    const auto lo = static_cast<uint8_t>(header[static_cast<size_t>(offset)]);
    const auto hi = static_cast<uint8_t>(header[static_cast<size_t>(offset + 1)]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

// The six checks, in order; the first that fails gives the code.
int16_t CheckHeader(const std::string& header, int16_t handle, int32_t width, int32_t height,
                    int16_t x, int16_t y) {
    if (header[0] != 'B' || header[1] != 'M') return PicNotBmp;
    if (!KnownInfoHeaderSize(Field32(header, FileHeaderBytes))) return PicNotBmp;
    if (Field16(header, PlanesField) != 1 || Field16(header, BitsPerPixelField) != 8)
        return PicNotEightBit;
    if (Field32(header, CompressionField) != 0) return PicCompressed;
    if (FileLength(handle) != Field32(header, FileSizeField)) return PicSizeMismatch;
    if (width < 1 || height < 1) return PicBadSize;
    if ((width > GraphicsWidth || height > GraphicsHeight) && x >= 0 && y >= 0) return PicBadSize;
    // Pictures beyond 16-bit sizes are not something this unit draws; they
    // are refused rather than drawn with wrapped sizes.
    if (width > INT16_MAX || height > INT16_MAX) return PicBadSize;
    return 0;
}

// Code 0-255 of the character at 1-based `position`, or -1 outside the text.
int16_t TextByte(const std::string& text, int32_t position) {
    if (position < 1 || static_cast<size_t>(position) > text.size()) return -1;
    return static_cast<uint8_t>(text[static_cast<size_t>(position - 1)]);
}

}  // namespace

void ShowPicture(const std::string& fileName, int16_t x, int16_t y, int16_t& error) {
    error = 0;
    int16_t handle = 0;
    OpenFile(fileName, 0, 2, handle, error);
    if (error != 0) return;

    std::string header(HeaderSize, '\0');
    uint16_t countRead = 0;
    ReadIntoText(handle, header, countRead, error);
    if (error == 0) {
        const int32_t width = Field32(header, WidthField);
        const int32_t height = Field32(header, HeightField);
        error = CheckHeader(header, handle, width, height, x, y);

        // Placement.  The sizes fit 16 bits once the checks have passed.
        const auto w = static_cast<int16_t>(width);
        const auto h = static_cast<int16_t>(height);
        int32_t originX = 0;
        int32_t originY = 0;
        if (error == 0) {
            if (x < 0 || y < 0) {
                if (w > GraphicsWidth || h > GraphicsHeight) {
                    // Shrink to fit: the larger ratio decides the scale and
                    // the picture keeps its proportions.
                    const float rw = static_cast<float>(w) / static_cast<float>(GraphicsWidth);
                    const float rh = static_cast<float>(h) / static_cast<float>(GraphicsHeight);
                    if (rw > rh) {
                        SetLogicalWindow(static_cast<float>(w - 1),
                                         rw * static_cast<float>(GraphicsHeight));
                    } else {
                        SetLogicalWindow(rh * static_cast<float>(GraphicsWidth),
                                         static_cast<float>(h - 1));
                    }
                }
            } else if (x + w > GraphicsWidth || y + h > GraphicsHeight) {
                error = PicOffScreen;
            } else {
                originX = x;
                originY = y;
            }
        }

        // The colour table follows the information header; the palette
        // changes before the first pixel is drawn.
        if (error == 0) {
            int32_t tableAt = FileHeaderBytes + Field32(header, FileHeaderBytes) + 1;
            SeekFile(handle, tableAt);
            uint8_t colourTable[ColourTableBytes];
            ReadIntoBlock(handle, colourTable, ColourTableBytes, countRead, error);
            if (error == 0) UploadPalette(colourTable, 256);
        }

        if (error == 0) {
            // Positions are 1-based; an offset at the very top of the range
            // stays there (the next read then finds nothing).
            const int64_t first = static_cast<int64_t>(Field32(header, PixelOffsetField)) + 1;
            int32_t position = first > INT32_MAX ? INT32_MAX : static_cast<int32_t>(first);
            SeekFile(handle, position);

            const int32_t rowLength = ((w + 3) / 4) * 4;
            std::string row(static_cast<size_t>(rowLength), '\0');
            for (int32_t i = 0; i < h; ++i) {
                ReadIntoText(handle, row, countRead, error);
                if (error != 0) break;
                const int32_t screenRow = originY + h - 1 - i;
                for (int32_t j = 0; j < w; ++j) {
                    SetPixel(originX + j, screenRow, TextByte(row, j + 1));
                }
            }
        }
    }
    CloseFile(handle);
}
