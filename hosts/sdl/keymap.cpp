/*
 * Turns SDL key-down, game-controller button and stick events into the host's shared key and pad
 * values. MapKeyDown checks a key in a fixed order: Enter, the break keys, Escape, Backspace and
 * Tab, the navigation and function keys, and last the keypad, but only while Num Lock is off. Any
 * other key gives an empty result, so printable keys reach the game only through text input. The
 * two helpers in the unnamed namespace are used only by MapKeyDown.
 */
#include "hosts/sdl/keymap.h"

#include <algorithm>
#include <optional>

namespace {

// The named key of a navigation or function key.
std::optional<NamedKey> NavigationKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return NamedKey::Up;
        case SDLK_DOWN:
            return NamedKey::Down;
        case SDLK_LEFT:
            return NamedKey::Left;
        case SDLK_RIGHT:
            return NamedKey::Right;
        case SDLK_HOME:
            return NamedKey::Home;
        case SDLK_END:
            return NamedKey::End;
        case SDLK_PAGEUP:
            return NamedKey::PageUp;
        case SDLK_PAGEDOWN:
            return NamedKey::PageDown;
        case SDLK_INSERT:
            return NamedKey::Insert;
        case SDLK_DELETE:
            return NamedKey::Delete;
        case SDLK_F11:
            return NamedKey::F11;
        case SDLK_F12:
            return NamedKey::F12;
        default:
            break;
    }
    // F1 to F10 are mapped by their offset from F1, which needs both the SDL codes and
    // NamedKey::F1 onward to run in the same order; for example SDLK_F4 is F1 plus 3, giving
    // NamedKey::F4.
    if (key >= SDLK_F1 && key <= SDLK_F10)
        return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) +
                                     static_cast<int>(key - SDLK_F1));
    return std::nullopt;
}

// With Num Lock off the keypad's digits are the navigation keys; with it on
// they type digits, which arrive as text input.
std::optional<NamedKey> KeypadKey(SDL_Keycode key) {
    // Each keypad digit maps to the key printed under it: 8 up, 2 down, 7 Home, 1 End, 9 Page Up,
    // 3 Page Down, 0 Insert and the period Delete. Keypad 5 has no mapping and gives nothing.
    switch (key) {
        case SDLK_KP_8:
            return NamedKey::Up;
        case SDLK_KP_2:
            return NamedKey::Down;
        case SDLK_KP_4:
            return NamedKey::Left;
        case SDLK_KP_6:
            return NamedKey::Right;
        case SDLK_KP_7:
            return NamedKey::Home;
        case SDLK_KP_1:
            return NamedKey::End;
        case SDLK_KP_9:
            return NamedKey::PageUp;
        case SDLK_KP_3:
            return NamedKey::PageDown;
        case SDLK_KP_0:
            return NamedKey::Insert;
        case SDLK_KP_PERIOD:
            return NamedKey::Delete;
        default:
            return std::nullopt;
    }
}

}  // namespace

KeyResult MapKeyDown(SDL_Keycode key, uint16_t modifiers, bool repeat, bool breakGuardInstalled) {
    // KMOD_CTRL and KMOD_ALT each cover both the left and the right key, so either side counts.
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool numLock = (modifiers & KMOD_NUM) != 0;

    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        // Alt with Enter toggles full screen and queues no Enter. An auto-repeat gives
        // KeyAction::None, so holding the keys does not keep flipping the window.
        if (alt) return KeyResult{repeat ? KeyAction::None : KeyAction::ToggleFullScreen, {}};
        return QueueNamedKey(NamedKey::Enter);
    }
    // Ctrl-C and Ctrl-Break (Ctrl with Pause).
    if (ctrl && ((key == SDLK_c && !alt) || key == SDLK_PAUSE))
        return BreakKey(breakGuardInstalled);
    // These three are checked after the break keys, so Ctrl held with them changes nothing; they
    // queue the same key with or without modifiers.
    switch (key) {
        case SDLK_ESCAPE:
            return QueueNamedKey(NamedKey::Escape);
        case SDLK_BACKSPACE:
            return QueueNamedKey(NamedKey::Backspace);
        case SDLK_TAB:
            return QueueNamedKey(NamedKey::Tab);
        default:
            break;
    }
    // Navigation keys are tried before the keypad. They never depend on Num Lock.
    if (auto named = NavigationKey(key)) return QueueNamedKey(*named);
    // With Num Lock on, a keypad digit falls through to the empty result, because its digit
    // already arrives as text input and would otherwise be queued twice.
    if (!numLock) {
        if (auto named = KeypadKey(key)) return QueueNamedKey(*named);
    }
    // An empty KeyResult queues nothing and asks for no host action.
    return {};
}

// PadButton::Count works as a "not used" mark, so callers must check for it before using the value
// as a button.
PadButton MapPadButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return PadButton::Count;
    }
}

// padAxis and padValue are written only when the result is true; for any other axis both are left
// as they were.
bool MapPadAxis(SDL_GameControllerAxis axis, int16_t value, PadAxis& padAxis, double& padValue) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        padAxis = PadAxis::LeftX;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        padAxis = PadAxis::LeftY;
    } else {
        return false;
    }
    // Dividing by 32767 maps 32767 to exactly 1.0. The lowest value, -32768, would give about
    // -1.00003, so it is clamped to -1.0.
    padValue = std::max(-1.0, value / 32767.0);
    return true;
}
