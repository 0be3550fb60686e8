#!/usr/bin/env python3
"""Writes the seed pictures of the picture-reader fuzz target."""
import os
import struct
import sys

def bmp(width, height, offset=1078, bpp=8, compression=0, info=40):
    """info: the information header's size; a longer one gets zero bytes
    after the 40 that are read, before the colour table."""
    row = (width + 3) // 4 * 4
    pixels = bytes((i * 37) & 0xFF for i in range(row * abs(height)))
    table = b"".join(bytes((k, 255 - k, k // 2, 0)) for k in range(256))
    extra = bytes(max(info - 40, 0))
    offset += len(extra)
    size = 54 + len(extra) + len(table) + len(pixels)
    header = struct.pack("<2sIIIIiiHHIIiiII", b"BM", size, 0, offset, info, width, height,
                         1, bpp, compression, len(pixels), 0, 0, 256, 0)
    return header + extra + table + pixels

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "fuzz_showpicture")
os.makedirs(out, exist_ok=True)
seeds = {
    "small.bmp": bmp(5, 3),
    "wide.bmp": bmp(40, 2),
    "shrink.bmp": bmp(330, 1),
    "topdown.bmp": bmp(4, -2),
    "compressed.bmp": bmp(4, 2, compression=1),
    "header124.bmp": bmp(5, 3, info=124),
    "header108.bmp": bmp(5, 3, info=108),
    "header12.bmp": bmp(5, 3, info=12),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
