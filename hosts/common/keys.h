// What a host with a real keyboard makes of a key: the key texts that PollKey
// hands out (one character, or character 0 followed by the PC scan code), the
// host's own keys and the break keys.  The named keys, their scan codes and
// key texts come from machine/keynames.h.  Shared by the window host and the
// browser host, which differ only in how their platform names a key.
#pragma once

#include <string>

#include "machine/keynames.h"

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
