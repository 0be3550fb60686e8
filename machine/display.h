// Shared between the display files of the machine layer (vga.cpp, screen.cpp,
// drawing.cpp, scroll.cpp); nothing outside machine/ includes it.
#pragma once

#include <cstdint>
#include <mutex>

#include "machine/vga.h"

// Holds VgaMutex for one change of the display and counts the change in
// VgaVersion when it is done, so a host sees every change exactly once.
struct DisplayChange {
    DisplayChange() = default;
    DisplayChange(const DisplayChange&) = delete;
    DisplayChange& operator=(const DisplayChange&) = delete;
    ~DisplayChange() { VgaVersion.fetch_add(1, std::memory_order_relaxed); }

    std::lock_guard<std::mutex> lock{VgaMutex};
};

// Width of the character grid of the current mode: 40 in mode 13, else 80.
inline int GridColumns(const Vga& v) {
    return v.mode == 13 ? GraphicsColumns : TextColumns;
}

// A blank text cell: a space in light grey on black.
constexpr uint8_t BlankChar = 32;
constexpr uint8_t BlankAttr = 7;

// The text-mode attribute of a colour: the low four bits are the foreground,
// bit 4 (colours 16-31) makes it blink; the background is always black.
inline uint8_t TextAttribute(int colour) {
    return static_cast<uint8_t>((colour & 15) | ((colour & 16) != 0 ? 0x80 : 0));
}
