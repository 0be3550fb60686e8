// What a host with a real keyboard makes of a key: the key texts that PollKey
// hands out (one character, or character 0 followed by the PC scan code), the
// host's own keys and the break keys.  Shared by the window host and the
// browser host, which differ only in how their platform names a key.
#pragma once

#include <string>

enum class KeyAction {
    None,              // nothing: the key means nothing here (or comes another way)
    Queue,             // queue `text` as one key press
    ToggleFullScreen,  // Alt+Enter, the host's own key
    Interrupt,         // a break key without the break guard: the program ends (status 130)
};

struct KeyResult {
    KeyAction action = KeyAction::None;
    std::string text;
};

// The keys with a key text of their own, apart from the printable characters.
enum class NamedKey {
    Enter,
    Escape,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// The key text of a named key: a control character for Enter, Esc, Backspace
// and Tab, the extended key (character 0, scan code) for the others.
std::string NamedKeyText(NamedKey key);

// Queues the key text of a named key.
inline KeyResult QueueNamedKey(NamedKey key) {
    return KeyResult{KeyAction::Queue, NamedKeyText(key)};
}

// Ctrl-C or Ctrl-Break: while the guard holds the break keys they leave the
// program as if they had not been pressed; without it they stop the program.
inline KeyResult BreakKey(bool breakGuardInstalled) {
    if (breakGuardInstalled) return {};
    return KeyResult{KeyAction::Interrupt, {}};
}

// Typed text to key texts, one byte (a code page 437 character) per key
// press.  Characters that code page 437 lacks and control characters are left
// out; so is text that is not UTF-8.
std::string TextInputToKeys(const std::string& utf8);

// The extended key text of a PC scan code: character 0, then the code.
inline std::string ExtendedKey(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}
