/*
 * Checks MapDomKey against tables of keydown events. Each row gives a DOM key, its code and
 * modifier bits, with the expected action, queued text and preventDefault. Event turns a row into
 * a DomKeyEvent. The main table runs with the break guard installed. Two further tests cover
 * auto-repeat and the break keys with and without the guard.
 */
#include "hosts/web/dom_keys.h"

#include <gtest/gtest.h>

namespace {

// Lets the table write the expected text of extended keys by the number ExtendedKey takes.
std::string Ext(int scan) {
    return ExtendedKey(scan);
}

// Bit flags combined with |: Ctrl | Alt sets both ctrl and alt in Event.
enum Mods { None = 0, Ctrl = 1, Alt = 2, Meta = 4 };

struct DomCase {
    const char* name;
    const char* key;
    const char* code;
    int mods;
    KeyAction action;
    std::string text;
    bool prevent;
};

DomKeyEvent Event(const DomCase& c, bool repeat = false) {
    DomKeyEvent e;
    e.key = c.key;
    e.code = c.code;
    e.ctrl = (c.mods & Ctrl) != 0;
    e.alt = (c.mods & Alt) != 0;
    e.meta = (c.mods & Meta) != 0;
    e.repeat = repeat;
    return e;
}

// Short names keep each table row on one line.
constexpr KeyAction Q = KeyAction::Queue;
constexpr KeyAction N = KeyAction::None;

// Several rows rest on MapDomKey's order of checks. "Pause alone" lacks Ctrl, so it is no break
// and, being neither a named key nor one character, gives nothing. "Ctrl+Tab" and "Alt+Left" fail
// the rule that Ctrl and Alt must both be down or both up. "€" and the emoji are single UTF-8
// sequences with no code page 437 text. "ab" is longer than its first sequence.
TEST(DomKeys, KeyDownTable) {
    const DomCase cases[] = {
        // The keys the game reads: queued, and the browser's action prevented.
        {"Esc", "Escape", "Escape", None, Q, "\x1b", true},
        {"Enter", "Enter", "Enter", None, Q, "\r", true},
        {"keypad Enter", "Enter", "NumpadEnter", None, Q, "\r", true},
        {"Backspace", "Backspace", "Backspace", None, Q, "\b", true},
        {"Tab", "Tab", "Tab", None, Q, "\t", true},
        {"Up", "ArrowUp", "ArrowUp", None, Q, Ext(72), true},
        {"Down", "ArrowDown", "ArrowDown", None, Q, Ext(80), true},
        {"Left", "ArrowLeft", "ArrowLeft", None, Q, Ext(75), true},
        {"Right", "ArrowRight", "ArrowRight", None, Q, Ext(77), true},
        {"digit", "1", "Digit1", None, Q, "1", true},
        {"letter", "s", "KeyS", None, Q, "s", true},
        {"shifted letter", "S", "KeyS", None, Q, "S", true},
        {"space", " ", "Space", None, Q, " ", true},
        {"punctuation", "/", "Slash", None, Q, "/", true},
        {"e acute", "\xC3\xA9", "Digit2", None, Q, "\x82", true},
        {"German sharp s", "\xC3\x9F", "Minus", None, Q, "\xE1", true},
        {"AltGr as Ctrl+Alt types", "@", "KeyQ", Ctrl | Alt, Q, "@", true},
        // Mapped like the window host, but the game does not read them: the
        // browser keeps F5, F11, F12 and the page keys.
        {"Home", "Home", "Home", None, Q, Ext(71), false},
        {"End", "End", "End", None, Q, Ext(79), false},
        {"PgUp", "PageUp", "PageUp", None, Q, Ext(73), false},
        {"PgDn", "PageDown", "PageDown", None, Q, Ext(81), false},
        {"Ins", "Insert", "Insert", None, Q, Ext(82), false},
        {"Del", "Delete", "Delete", None, Q, Ext(83), false},
        {"F1", "F1", "F1", None, Q, Ext(59), false},
        {"F5", "F5", "F5", None, Q, Ext(63), false},
        {"F10", "F10", "F10", None, Q, Ext(68), false},
        {"F11", "F11", "F11", None, Q, Ext(133), false},
        {"F12", "F12", "F12", None, Q, Ext(134), false},
        // The keypad with Num Lock off names the navigation keys; with it on
        // it types digits.
        {"keypad 8, Num Lock off", "ArrowUp", "Numpad8", None, Q, Ext(72), true},
        {"keypad point, Num Lock off", "Delete", "NumpadDecimal", None, Q, Ext(83), false},
        {"keypad 8, Num Lock on", "8", "Numpad8", None, Q, "8", true},
        {"keypad 5, Num Lock off", "Clear", "Numpad5", None, N, "", false},
        // Nothing to type.
        {"a modifier alone", "Shift", "ShiftLeft", None, N, "", false},
        {"dead key", "Dead", "BracketLeft", None, N, "", false},
        {"unidentified", "Unidentified", "", None, N, "", false},
        {"Pause alone", "Pause", "Pause", None, N, "", false},
        {"outside code page 437", "\xE2\x82\xAC", "KeyE", None, N, "", false},
        {"emoji", "\xF0\x9F\x98\x80", "", None, N, "", false},
        {"two characters", "ab", "KeyA", None, N, "", false},
        // The browser's shortcuts stay the browser's.
        {"Ctrl+R reloads", "r", "KeyR", Ctrl, N, "", false},
        {"Ctrl+W closes", "w", "KeyW", Ctrl, N, "", false},
        {"Ctrl+Tab", "Tab", "Tab", Ctrl, N, "", false},
        {"Alt+Left goes back", "ArrowLeft", "ArrowLeft", Alt, N, "", false},
        {"Alt+F4", "F4", "F4", Alt, N, "", false},
        {"system key+R", "r", "KeyR", Meta, N, "", false},
        {"system key+C is no break", "c", "KeyC", Ctrl | Meta, N, "", false},
        // Alt+Enter belongs to the host.
        {"Alt+Enter", "Enter", "Enter", Alt, KeyAction::ToggleFullScreen, "", true},
    };
    for (const DomCase& c : cases) {
        // The guard is installed throughout, so no row here may expect an interrupt. Repeat stays
        // false, so Alt+Enter toggles.
        const DomKeyResult r = MapDomKey(Event(c), true);
        EXPECT_EQ(r.result.action, c.action) << c.name;
        EXPECT_EQ(r.result.text, c.text) << c.name;
        EXPECT_EQ(r.preventDefault, c.prevent) << c.name;
    }
}

// A repeated arrow still queues. A repeated Alt+Enter gives None yet keeps preventDefault, so
// holding the keys neither flips full screen again nor reaches the browser. Only the rows' key,
// code and modifiers are read here.
TEST(DomKeys, AutoRepeatQueuesAgainButNeverTogglesFullScreen) {
    const DomCase left{"Left", "ArrowLeft", "ArrowLeft", None, Q, "", true};
    EXPECT_EQ(MapDomKey(Event(left, true), true).result.text, Ext(75));
    const DomCase altEnter{"Alt+Enter", "Enter", "Enter", Alt, Q, "", true};
    const DomKeyResult r = MapDomKey(Event(altEnter, true), true);
    EXPECT_EQ(r.result.action, KeyAction::None);
    EXPECT_TRUE(r.preventDefault);
}

// Ctrl with "c" or "C" (Caps Lock on) and Ctrl with the Pause code are break keys whether the key
// is named "Cancel" or "Pause". Guarded they give None, unguarded Interrupt, and either way
// preventDefault is set. Ctrl-Alt-C fails the break test and passes as AltGr typing, so it queues.
TEST(DomKeys, BreakKeysFollowTheGuardAndNeverCopy) {
    struct BreakCase {
        const char* name;
        const char* key;
        const char* code;
        int mods;
        bool guard;
        KeyAction action;
        bool prevent;
    };
    const BreakCase cases[] = {
        {"Ctrl-C guarded", "c", "KeyC", Ctrl, true, N, true},
        {"Ctrl-C unguarded", "c", "KeyC", Ctrl, false, KeyAction::Interrupt, true},
        {"Ctrl-C with Caps Lock", "C", "KeyC", Ctrl, false, KeyAction::Interrupt, true},
        {"Ctrl-Break guarded", "Cancel", "Pause", Ctrl, true, N, true},
        {"Ctrl-Break unguarded", "Cancel", "Pause", Ctrl, false, KeyAction::Interrupt, true},
        {"Ctrl-Pause named Pause", "Pause", "Pause", Ctrl, false, KeyAction::Interrupt, true},
        {"Ctrl-Alt-C is no break", "c", "KeyC", Ctrl | Alt, false, Q, true},
    };
    for (const BreakCase& c : cases) {
        // Built by hand because rows carry a guard flag. Meta and repeat stay false.
        DomKeyEvent e;
        e.key = c.key;
        e.code = c.code;
        e.ctrl = (c.mods & Ctrl) != 0;
        e.alt = (c.mods & Alt) != 0;
        const DomKeyResult r = MapDomKey(e, c.guard);
        EXPECT_EQ(r.result.action, c.action) << c.name;
        EXPECT_EQ(r.preventDefault, c.prevent) << c.name;
    }
}

}  // namespace
