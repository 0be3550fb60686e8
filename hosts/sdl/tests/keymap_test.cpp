/*
 * Checks the host's translation of SDL key presses and game-controller input against case tables.
 * For each key, MapKeyDown returns an action and the text to queue. In these cases, the third
 * argument marks an auto-repeat and the fourth is the guard that decides whether Ctrl-C and
 * Ctrl-Break interrupt. The pad tests check which controller buttons and axes are used, and how
 * stick positions scale to the range -1 to 1.
 */
#include "hosts/sdl/keymap.h"

#include <gtest/gtest.h>

namespace {

// The name is streamed with each failed expectation, so the failing row can be found in the table.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    KeyAction action;
    std::string text;
};

// Shorthand for the expected text of an extended key. Its number is the scan code paired with that
// key in the cases below, such as 72 for Up and 80 for Down.
std::string Ext(int scan) {
    return ExtendedKey(scan);
}

// Every row is a first press (not a repeat) with the guard on, so Ctrl combinations are left to
// the guard test below.
TEST(KeyMap, KeyDownTable) {
    const KeyCase cases[] = {
        {"Esc", SDLK_ESCAPE, KMOD_NONE, KeyAction::Queue, "\x1b"},
        {"Enter", SDLK_RETURN, KMOD_NONE, KeyAction::Queue, "\r"},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, KeyAction::Queue, "\r"},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, KeyAction::Queue, "\b"},
        {"Tab", SDLK_TAB, KMOD_NONE, KeyAction::Queue, "\t"},
        {"Up", SDLK_UP, KMOD_NONE, KeyAction::Queue, Ext(72)},
        {"Down", SDLK_DOWN, KMOD_NONE, KeyAction::Queue, Ext(80)},
        {"Left", SDLK_LEFT, KMOD_NONE, KeyAction::Queue, Ext(75)},
        {"Right", SDLK_RIGHT, KMOD_NONE, KeyAction::Queue, Ext(77)},
        {"shifted Right", SDLK_RIGHT, KMOD_LSHIFT, KeyAction::Queue, Ext(77)},
        {"Home", SDLK_HOME, KMOD_NONE, KeyAction::Queue, Ext(71)},
        {"End", SDLK_END, KMOD_NONE, KeyAction::Queue, Ext(79)},
        {"PgUp", SDLK_PAGEUP, KMOD_NONE, KeyAction::Queue, Ext(73)},
        {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, KeyAction::Queue, Ext(81)},
        {"Ins", SDLK_INSERT, KMOD_NONE, KeyAction::Queue, Ext(82)},
        {"Del", SDLK_DELETE, KMOD_NONE, KeyAction::Queue, Ext(83)},
        {"F1", SDLK_F1, KMOD_NONE, KeyAction::Queue, Ext(59)},
        {"F10", SDLK_F10, KMOD_NONE, KeyAction::Queue, Ext(68)},
        {"F11", SDLK_F11, KMOD_NONE, KeyAction::Queue, Ext(133)},
        {"F12", SDLK_F12, KMOD_NONE, KeyAction::Queue, Ext(134)},
        // The keypad: navigation with Num Lock off, digits (as text) with it on.
        {"keypad 8, Num Lock off", SDLK_KP_8, KMOD_NONE, KeyAction::Queue, Ext(72)},
        {"keypad 2, Num Lock off", SDLK_KP_2, KMOD_NONE, KeyAction::Queue, Ext(80)},
        {"keypad 4, Num Lock off", SDLK_KP_4, KMOD_NONE, KeyAction::Queue, Ext(75)},
        {"keypad 6, Num Lock off", SDLK_KP_6, KMOD_NONE, KeyAction::Queue, Ext(77)},
        {"keypad 0, Num Lock off", SDLK_KP_0, KMOD_NONE, KeyAction::Queue, Ext(82)},
        {"keypad point, Num Lock off", SDLK_KP_PERIOD, KMOD_NONE, KeyAction::Queue, Ext(83)},
        {"keypad 8, Num Lock on", SDLK_KP_8, KMOD_NUM, KeyAction::None, ""},
        {"keypad 5", SDLK_KP_5, KMOD_NONE, KeyAction::None, ""},
        // Printable keys come from text input only, so no press arrives twice.
        {"letter", SDLK_a, KMOD_NONE, KeyAction::None, ""},
        {"digit", SDLK_3, KMOD_NONE, KeyAction::None, ""},
        {"space", SDLK_SPACE, KMOD_NONE, KeyAction::None, ""},
        {"shifted letter", SDLK_s, KMOD_LSHIFT, KeyAction::None, ""},
        {"plain C", SDLK_c, KMOD_NONE, KeyAction::None, ""},
        {"a modifier alone", SDLK_LSHIFT, KMOD_LSHIFT, KeyAction::None, ""},
        {"Pause alone", SDLK_PAUSE, KMOD_NONE, KeyAction::None, ""},
        // Alt+Enter belongs to the host.
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, KeyAction::ToggleFullScreen, ""},
        {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, KeyAction::ToggleFullScreen, ""},
    };
    // Both the action and the text are checked, so a key that queues must also produce exactly the
    // expected bytes.
    for (const KeyCase& c : cases) {
        const KeyResult r = MapKeyDown(c.key, c.modifiers, false, true);
        EXPECT_EQ(r.action, c.action) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
    }
}

// A held arrow queues its text again on each repeat. A repeated Alt+Enter yields no action, so
// holding it does not flip full screen back and forth.
TEST(KeyMap, AutoRepeatQueuesAgainButNeverTogglesFullScreen) {
    EXPECT_EQ(MapKeyDown(SDLK_LEFT, KMOD_NONE, true, true).text, Ext(75));
    EXPECT_EQ(MapKeyDown(SDLK_RETURN, KMOD_LALT, true, true).action, KeyAction::None);
}

// With the guard on, Ctrl-C and Ctrl-Break yield nothing. With it off, they interrupt, with either
// Ctrl key. Adding Alt stops Ctrl-C from being a break.
TEST(KeyMap, BreakKeysFollowTheGuard) {
    struct BreakCase {
        const char* name;
        SDL_Keycode key;
        uint16_t modifiers;
        bool guard;
        KeyAction action;
        std::string text;
    };
    const BreakCase cases[] = {
        {"Ctrl-C guarded", SDLK_c, KMOD_LCTRL, true, KeyAction::None, ""},
        {"Ctrl-C unguarded", SDLK_c, KMOD_RCTRL, false, KeyAction::Interrupt, ""},
        {"Ctrl-Break guarded", SDLK_PAUSE, KMOD_LCTRL, true, KeyAction::None, ""},
        {"Ctrl-Break unguarded", SDLK_PAUSE, KMOD_LCTRL, false, KeyAction::Interrupt, ""},
        {"Ctrl-Alt-C is no break", SDLK_c, KMOD_LCTRL | KMOD_LALT, false, KeyAction::None, ""},
    };
    for (const BreakCase& c : cases) {
        // All rows are first presses, so only the guard and the modifiers vary.
        const KeyResult r = MapKeyDown(c.key, c.modifiers, false, c.guard);
        EXPECT_EQ(r.action, c.action) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
    }
}

}  // namespace

namespace {

// Buttons the host does not use map to PadButton::Count, as does SDL's invalid button.
TEST(PadMap, GameControllerButtonsAndTheLeftStick) {
    struct Case {
        SDL_GameControllerButton button;
        PadButton pad;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
        {SDL_CONTROLLER_BUTTON_MISC1, PadButton::Count},
        {SDL_CONTROLLER_BUTTON_PADDLE1, PadButton::Count},
        {SDL_CONTROLLER_BUTTON_INVALID, PadButton::Count},
    };
    // The button enum is streamed on failure to name the row.
    for (const Case& c : cases) EXPECT_EQ(MapPadButton(c.button), c.pad) << c.button;

    struct AxisCase {
        SDL_GameControllerAxis axis;
        int16_t value;
        bool used;
        PadAxis pad;
        double padValue;
    };
    // The two ends of SDL's uneven axis range, -32768 and 32767, must reach exactly -1.0 and 1.0.
    // The right stick and the triggers are not used: they return false, give PadAxis::Count and
    // give 0.
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, true, PadAxis::LeftX, -1.0},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, true, PadAxis::LeftX, 1.0},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, true, PadAxis::LeftY, 0.0},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, false, PadAxis::Count, 0.0},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, false, PadAxis::Count, 0.0},
    };
    for (const AxisCase& c : axes) {
        // Starts from the values an unused axis must end with, so the expectations pass only if
        // MapPadAxis writes nothing else for them.
        PadAxis pad = PadAxis::Count;
        double value = 0;
        EXPECT_EQ(MapPadAxis(c.axis, c.value, pad, value), c.used) << c.axis;
        EXPECT_EQ(pad, c.pad) << c.axis;
        EXPECT_DOUBLE_EQ(value, c.padValue) << c.axis;
    }
}

}  // namespace
