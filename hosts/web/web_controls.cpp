// The page's controls without a keyboard: its touch controls, the gamepads
// the browser's Gamepad API reports, and the on-screen keypad, through the
// shared table (hosts/common/controls.h).  The page calls these while the
// program sleeps, as it calls zymolt_key; every key they queue goes to the
// machine's key queue as a key press would.
#include <emscripten.h>

#include <array>
#include <limits>
#include <string>

#include "hosts/common/controls.h"
#include "machine/host.h"
#include "machine/replay.h"

// Whether the program replays a recording (web_main.cpp).
bool WebReplaying();

namespace {

Controls controls;
// Up to four gamepads, as the Gamepad API numbers them.
std::array<Gamepad, 4> pads = {Gamepad(0), Gamepad(1), Gamepad(2), Gamepad(3)};

// Bit 0: a key was queued (the page wakes the program); bit 1: the keypad
// changed (the page draws it again).
int Deliver(const ControlOutput& out) {
    const int keypad = out.keypadChanged ? 2 : 0;
    if (!out.keys.empty() && WebReplaying()) {
        // A replay takes no keys: a key stops it, as from the keyboard.
        MachineStopReplay();
        return 1 | keypad;
    }
    bool queued = false;
    // A full queue drops the press, as the keyboard buffer does.
    for (const std::string& key : out.keys) queued = MachinePushKey(key) || queued;
    return (queued ? 1 : 0) | keypad;
}

Gamepad* Pad(int pad) {
    return pad >= 0 && pad < static_cast<int>(pads.size()) ? &pads[static_cast<size_t>(pad)]
                                                           : nullptr;
}

}  // namespace

extern "C" {

// A touch control by its name ("left", "turn", "keypad" ...) pressed or let
// go; `source` tells the page's controls apart (1000 and up: the pads use
// lower numbers).  `seconds` is the page's clock.
EMSCRIPTEN_KEEPALIVE int zymolt_control(const char* name, int source, int down, double seconds) {
    ControlOutput out;
    if (down == 0) {
        controls.Release(source);
        return 0;
    }
    controls.Press(source, ControlNamed(name), seconds, out);
    return Deliver(out);
}

// Button `index` of the standard layout of gamepad `pad` pressed or let go.
EMSCRIPTEN_KEEPALIVE int zymolt_pad_button(int pad, int index, int down, double seconds) {
    Gamepad* gamepad = Pad(pad);
    const PadButton button = StandardGamepadButton(index);
    if (!gamepad || button == PadButton::Count) return 0;
    ControlOutput out;
    gamepad->Button(controls, button, down != 0, seconds, out);
    return Deliver(out);
}

// Axis `axis` (0 the left stick across, 1 down) of gamepad `pad` at `value`.
EMSCRIPTEN_KEEPALIVE int zymolt_pad_axis(int pad, int axis, double value, double seconds) {
    Gamepad* gamepad = Pad(pad);
    if (!gamepad || axis < 0 || axis >= static_cast<int>(PadAxis::Count)) return 0;
    ControlOutput out;
    gamepad->Axis(controls, static_cast<PadAxis>(axis), value, seconds, out);
    return Deliver(out);
}

// Gamepad `pad` is gone: what it held is let go.
EMSCRIPTEN_KEEPALIVE void zymolt_pad_gone(int pad) {
    if (Gamepad* gamepad = Pad(pad)) gamepad->Unplugged(controls);
}

// Everything let go (the page hidden, a new game).
EMSCRIPTEN_KEEPALIVE void zymolt_controls_release() {
    controls.ReleaseAll();
}

// A key of the keypad tapped where it is: it is typed, and the highlight
// moves to it.
EMSCRIPTEN_KEEPALIVE int zymolt_keypad_tap(int row, int column) {
    if (row < 0 || row >= KeypadRows) return 0;
    const auto& keys = KeypadRow(row);
    if (column < 0 || column >= static_cast<int>(keys.size())) return 0;
    ControlOutput out;
    out.keys.push_back(keys[static_cast<size_t>(column)].text);
    return Deliver(out);
}

// The repeats of held controls due by `seconds`.
EMSCRIPTEN_KEEPALIVE int zymolt_controls_due(double seconds) {
    ControlOutput out;
    controls.Due(seconds, out);
    return Deliver(out);
}

// When the next repeat is due on the page's clock, or -1 for none.
EMSCRIPTEN_KEEPALIVE double zymolt_controls_next() {
    const double next = controls.NextDue();
    return next == std::numeric_limits<double>::infinity() ? -1 : next;
}

// The keypad: -1 while closed, else row * 100 + column of the highlight.
EMSCRIPTEN_KEEPALIVE int zymolt_keypad_state() {
    const Keypad& keypad = controls.KeypadState();
    return keypad.Open() ? keypad.Row() * 100 + keypad.Column() : -1;
}

// The keypad's labels in UTF-8: keys separated by tabs, rows by newlines.
EMSCRIPTEN_KEEPALIVE const char* zymolt_keypad_labels() {
    static std::string labels;
    labels.clear();
    for (int row = 0; row < KeypadRows; ++row) {
        for (const ScreenKey& key : KeypadRow(row)) labels += key.label + "\t";
        labels.back() = '\n';
    }
    return labels.c_str();
}

}  // extern "C"
