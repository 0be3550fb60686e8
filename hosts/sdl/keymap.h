// What the window host makes of a key: the key texts that PollKey hands out
// (one character, or character 0 followed by the PC scan code), the host's
// own keys, and the break keys.
//
// Pure: uses only SDL's key code constants, never the library itself, so the
// table is tested without a display.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>

enum class KeyAction {
    None,              // nothing: the key comes as text input, or means nothing here
    Queue,             // queue `text` as one key press
    ToggleFullScreen,  // Alt+Enter, the host's own key
    Interrupt,         // a break key without the break guard: the program ends (status 130)
};

struct KeyResult {
    KeyAction action = KeyAction::None;
    std::string text;
};

// A key-down event (first press or auto-repeat).  `modifiers` are SDL's KMOD_
// bits.  Printable characters are never produced here (they come from text
// input, with the keyboard layout and case applied), so no press is queued
// twice.
KeyResult MapKeyDown(SDL_Keycode key, uint16_t modifiers, bool repeat, bool breakGuardInstalled);

// A text-input event: the key texts, one byte (a code page 437 character)
// per key press.  Characters that code page 437 lacks and control characters
// are left out; so is text that is not UTF-8.
std::string TextInputToKeys(const std::string& utf8);

// The extended key text of a PC scan code: character 0, then the code.
inline std::string ExtendedKey(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}
