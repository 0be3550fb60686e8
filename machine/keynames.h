// The keys of the PC keyboard as the program receives them, in one place:
// the scan codes of the extended keys, the key texts PollKey hands out, and
// the names by which scripts and tests speak of the keys.  Every host, the
// headless runner's scripts and the tests take their key texts from here.
#pragma once

#include <string>

// Scan codes of the extended keys (a key text of character 0, then the code).
constexpr int ScanF1 = 59;  // F1 to F10 have consecutive codes, 59 to 68
constexpr int ScanHome = 71;
constexpr int ScanUp = 72;
constexpr int ScanPageUp = 73;
constexpr int ScanLeft = 75;
constexpr int ScanRight = 77;
constexpr int ScanEnd = 79;
constexpr int ScanDown = 80;
constexpr int ScanPageDown = 81;
constexpr int ScanInsert = 82;
constexpr int ScanDelete = 83;
constexpr int ScanF11 = 133;
constexpr int ScanF12 = 134;

// The control characters of the keys that type one.
constexpr char KeyBackspace = 8;
constexpr char KeyTab = 9;
constexpr char KeyEnter = 13;
constexpr char KeyEscape = 27;

// The extended key text of a PC scan code: character 0, then the code.
inline std::string ExtendedKey(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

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

// The name of a named key in scripts and messages: "Enter", "Esc",
// "Backspace", "Tab", "Up", "Down", "Left", "Right", "Home", "End", "PgUp",
// "PgDn", "Ins", "Del", "F1" to "F12".
const char* NamedKeyName(NamedKey key);

// The named key of a name, in any case ("esc", "PGUP"); false for any other
// name.
bool NamedKeyFromName(const std::string& name, NamedKey& key);
