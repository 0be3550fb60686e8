// The on-screen keypad drawn over the program's frame while it is open, in
// the display's own 8 x 8 font, for a host that draws it itself (the window
// host; the page builds its keypad from the same rows in HTML).
#pragma once

#include <cstdint>

#include "hosts/common/controls.h"

// The keypad's place, in the pixels of the 320 x 200 screen (a 640 x 400
// text-mode frame doubles them): across the top of the screen, so that the
// name field near the bottom stays in sight while a name is typed.
constexpr int KeypadLeft = 8;
constexpr int KeypadTop = 6;
constexpr int KeypadWidth = 304;
constexpr int KeypadRowHeight = 16;
constexpr int KeypadHeight = KeypadRows * KeypadRowHeight + 4;

// Draws the keypad, its highlighted key marked, onto a frame of `width` x
// `height` pixels 0xAARRGGBB (320 x 200 or 640 x 400).  Nothing is drawn
// while the keypad is closed.
void DrawKeypad(const Keypad& keypad, uint32_t* frame, int width, int height);
