// Playing without a keyboard: what the on-screen controls of a touch screen,
// the buttons and sticks of a gamepad and the keys of the on-screen keypad
// queue.  Everything becomes the key texts that PollKey hands out, the same
// ones the keyboard gives, so the program never knows the difference.
//
// Pure (no SDL, no browser): the window host feeds it SDL's game-controller
// events, the browser host its touch events and the Gamepad API's state, and
// both call Controls::Due on their own clock for the held controls' repeats.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// What a touch control or a gamepad button does.
enum class Control {
    None,
    Left,    // Left arrow: the piece one column left
    Right,   // Right arrow: one column right
    Turn,    // Down arrow: a quarter turn
    Rise,    // Up arrow: one row up now
    Enter,   // Enter: the end of a name, and a key for "press a key"
    Sound,   // s: sound on or off in a game
    End,     // Esc: the end of a game
    Keypad,  // the on-screen keypad opens or closes (the host's own)
    // While the keypad is open (gamepad only: on a touch screen a key is
    // tapped where it is):
    KeypadUp,
    KeypadDown,
    KeypadLeft,
    KeypadRight,
    KeypadType,       // the highlighted key of the keypad
    KeypadBackspace,  // Backspace
};

// The key text a control queues: empty for the keypad's own controls.
std::string ControlKeyText(Control control);

// The control of an on-screen touch control, by the name the page gives it
// ("left", "right", "turn", "rise", "enter", "sound", "end", "keypad");
// Control::None for any other name.
Control ControlNamed(const std::string& name);

// Whether a held control repeats, as a held key does: the moves and the
// keypad's highlight; never the sound switch, Esc, Enter or the keypad.
bool ControlRepeats(Control control);

// A held key's repeat, at the PC keyboard's usual typematic setting: the
// first repeat half a second after the press, then 10.9 a second.
constexpr double TypematicDelaySeconds = 0.5;
constexpr double TypematicRate = 10.9;

// ---- The keypad ----------------------------------------------------------------
// A small keyboard on the screen for what the controls lack: the menu's
// choices, the level digits and the letters of a name.  Five rows: the
// digits, the letters in three rows with some punctuation, and a row of
// wider keys.  A gamepad steers a highlight over it; a touch screen taps it.

struct ScreenKey {
    std::string label;  // UTF-8, as a host writes it on the key
    std::string text;   // the key text it queues
};

constexpr int KeypadRows = 5;

// The keys of row `row` (0 at the top), left to right.  Every key of a row
// has the same width; a row of fewer keys has wider ones.
const std::vector<ScreenKey>& KeypadRow(int row);

class Keypad {
  public:
    bool Open() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    int Row() const { return row_; }
    int Column() const { return column_; }
    const ScreenKey& Highlighted() const { return KeypadRow(row_)[static_cast<size_t>(column_)]; }

    // Moves the highlight one key.  Left and right wrap around a row; up and
    // down wrap around the keypad and land on the key nearest the middle of
    // the one left.
    void Move(Control direction);

  private:
    bool open_ = false;
    int row_ = 0, column_ = 0;
};

// ---- Held controls and their repeats ---------------------------------------------

// What a press or a repeat did: the key texts to queue, in order, and
// whether the keypad (its state or its highlight) changed and needs drawing.
struct ControlOutput {
    std::vector<std::string> keys;
    bool keypadChanged = false;
};

class Controls {
  public:
    // A control goes down at `seconds` (any clock of the host's, never going
    // back).  `source` tells apart the things that hold controls (a touch
    // control, a pad's button, a stick's direction): each holds one control
    // at a time, and a press of a source already down replaces its control.
    // The press acts at once.
    void Press(int source, Control control, double seconds, ControlOutput& out);
    // The source is let go: its repeats stop.
    void Release(int source);
    // Every source let go (a pad unplugged, the page hidden).
    void ReleaseAll() { held_.clear(); }
    // The repeats due by `seconds`, each held control independently, so that
    // a move held by one thumb keeps repeating while the other taps.
    void Due(double seconds, ControlOutput& out);
    // When the next repeat is due, or infinity when nothing repeats.
    double NextDue() const;
    bool Held(int source) const;

    Keypad& KeypadState() { return keypad_; }
    const Keypad& KeypadState() const { return keypad_; }

  private:
    struct HeldControl {
        int source;
        Control control;
        double next;  // when it fires again
    };
    void Act(Control control, ControlOutput& out);

    std::vector<HeldControl> held_;
    Keypad keypad_;
};

// ---- Gamepads --------------------------------------------------------------------
// Buttons and sticks as on the usual layout of a gamepad (the one SDL's game
// controllers and the browser's "standard" gamepads share): A at the bottom
// of the four face buttons, B right, X left, Y at the top.

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
    Count
};

enum class PadAxis { LeftX, LeftY, Count };

// What a button does, with the keypad closed or open.
Control PadButtonControl(PadButton button, bool keypadOpen);

// A button of the browser's standard gamepad layout by its index in
// Gamepad.buttons; PadButton::Count for an index it does not have.
PadButton StandardGamepadButton(int index);

// A stick held past this far from the middle (of 1) counts as a direction
// pressed; it counts as let go again only back within the release distance,
// so a thumb resting near the edge does not flicker.
constexpr double StickPress = 0.5;
constexpr double StickRelease = 0.35;

// One gamepad's buttons and stick directions as sources of Controls.  Pads
// are told apart by `pad`, a small number the host gives each one.
class Gamepad {
  public:
    explicit Gamepad(int pad) : pad_(pad) {}

    void Button(Controls& controls, PadButton button, bool down, double seconds,
                ControlOutput& out);
    // `value` from -1 (left, up) to 1 (right, down).
    void Axis(Controls& controls, PadAxis axis, double value, double seconds, ControlOutput& out);
    // The pad is gone: everything it held is let go.
    void Unplugged(Controls& controls);

  private:
    int Source(int what) const { return pad_ * 64 + what; }
    const int pad_;
    // The direction each axis holds: -1, 0 or 1.
    std::array<int, static_cast<size_t>(PadAxis::Count)> stick_{};
};
