// The window host's key table: SDL's key codes to the key texts that PollKey
// hands out, the host's own keys and the break keys (the shared part of the
// table is hosts/common/keys.h).
//
// Pure: uses only SDL's key code constants, never the library itself, so the
// table is tested without a display.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <string>

#include "hosts/common/controls.h"
#include "hosts/common/keys.h"

// A key-down event (first press or auto-repeat).  `modifiers` are SDL's KMOD_
// bits.  Printable characters are never produced here (they come from text
// input, with the keyboard layout and case applied, through TextInputToKeys),
// so no press is queued twice.
KeyResult MapKeyDown(SDL_Keycode key, uint16_t modifiers, bool repeat, bool breakGuardInstalled);

// A button of SDL's game-controller layout as the shared gamepad table names
// it; PadButton::Count for a button the game does not use.
PadButton MapPadButton(SDL_GameControllerButton button);

// The left stick's axes (SDL gives -32768 to 32767) as a value from -1 to 1;
// false for the other axes, which the game does not use.
bool MapPadAxis(SDL_GameControllerAxis axis, int16_t value, PadAxis& padAxis, double& padValue);
