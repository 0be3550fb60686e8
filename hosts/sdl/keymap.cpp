#include "hosts/sdl/keymap.h"

#include "machine/cp437.h"

namespace {

// PC scan codes of the extended keys.
constexpr int ScanHome = 71, ScanUp = 72, ScanPgUp = 73, ScanLeft = 75, ScanRight = 77;
constexpr int ScanEnd = 79, ScanDown = 80, ScanPgDn = 81, ScanIns = 82, ScanDel = 83;
constexpr int ScanF1 = 59, ScanF11 = 133, ScanF12 = 134;

// Scan code of a navigation or function key, 0 for any other key.
int NavigationScanCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return ScanUp;
        case SDLK_DOWN:
            return ScanDown;
        case SDLK_LEFT:
            return ScanLeft;
        case SDLK_RIGHT:
            return ScanRight;
        case SDLK_HOME:
            return ScanHome;
        case SDLK_END:
            return ScanEnd;
        case SDLK_PAGEUP:
            return ScanPgUp;
        case SDLK_PAGEDOWN:
            return ScanPgDn;
        case SDLK_INSERT:
            return ScanIns;
        case SDLK_DELETE:
            return ScanDel;
        case SDLK_F11:
            return ScanF11;
        case SDLK_F12:
            return ScanF12;
        default:
            break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return ScanF1 + static_cast<int>(key - SDLK_F1);
    return 0;
}

// With Num Lock off the keypad's digits are the navigation keys; with it on
// they type digits, which arrive as text input.
int KeypadScanCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_KP_8:
            return ScanUp;
        case SDLK_KP_2:
            return ScanDown;
        case SDLK_KP_4:
            return ScanLeft;
        case SDLK_KP_6:
            return ScanRight;
        case SDLK_KP_7:
            return ScanHome;
        case SDLK_KP_1:
            return ScanEnd;
        case SDLK_KP_9:
            return ScanPgUp;
        case SDLK_KP_3:
            return ScanPgDn;
        case SDLK_KP_0:
            return ScanIns;
        case SDLK_KP_PERIOD:
            return ScanDel;
        default:
            return 0;
    }
}

KeyResult Queue(std::string text) {
    return KeyResult{KeyAction::Queue, std::move(text)};
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte,
// which the conversion then refuses).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

KeyResult MapKeyDown(SDL_Keycode key, uint16_t modifiers, bool repeat, bool breakGuardInstalled) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool numLock = (modifiers & KMOD_NUM) != 0;

    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (alt) return KeyResult{repeat ? KeyAction::None : KeyAction::ToggleFullScreen, {}};
        return Queue("\r");
    }
    // While the guard holds the break keys, Ctrl-C and Ctrl-Break (Ctrl with
    // Pause) leave the program as if they had not been pressed; without it
    // they stop the program.
    if (ctrl && ((key == SDLK_c && !alt) || key == SDLK_PAUSE)) {
        if (breakGuardInstalled) return {};
        return KeyResult{KeyAction::Interrupt, {}};
    }
    switch (key) {
        case SDLK_ESCAPE:
            return Queue("\x1b");
        case SDLK_BACKSPACE:
            return Queue("\b");
        case SDLK_TAB:
            return Queue("\t");
        default:
            break;
    }
    if (int scan = NavigationScanCode(key)) return Queue(ExtendedKey(scan));
    if (!numLock) {
        if (int scan = KeypadScanCode(key)) return Queue(ExtendedKey(scan));
    }
    return {};
}

std::string TextInputToKeys(const std::string& utf8) {
    std::string keys;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t length = SequenceLength(static_cast<unsigned char>(utf8[i]));
        std::string code;
        if (Utf8ToCp437(utf8.substr(i, length), code) && code.size() == 1) {
            const auto c = static_cast<unsigned char>(code[0]);
            // Control characters come only from their own keys.
            if (c >= 0x20 && c != 0x7F) keys += code;
        }
        i += length;
    }
    return keys;
}
