/*
 * Turns touch controls, gamepad buttons and stick directions into the key texts the program reads,
 * with typematic repeats for held controls and an on-screen keypad. Press releases whatever its
 * source held, acts once, and records a repeating control with its first due time; Due then fires
 * the repeats in time order, and Release and Unplugged drop them by source. Gamepad input goes
 * through PadButtonControl, whose choice depends on whether the keypad is open, so the same
 * buttons steer the keypad's highlight while it is shown. Results collect in a ControlOutput: key
 * texts in keys, and keypadChanged when the keypad opened, closed or moved.
 */
#include "hosts/common/controls.h"

#include <algorithm>
#include <cmath>

#include "machine/keynames.h"

namespace {

// A row of keys that type the characters on them.
std::vector<ScreenKey> CharacterKeys(const std::string& characters) {
    std::vector<ScreenKey> row;
    for (char c : characters) row.push_back(ScreenKey{std::string(1, c), std::string(1, c)});
    return row;
}

// Four rows of ten character keys and a last row of five named keys; Move maps the highlight
// between rows of different widths by its horizontal position.
const std::vector<ScreenKey> KeypadKeys[KeypadRows] = {
    CharacterKeys("1234567890"),
    CharacterKeys("ABCDEFGHIJ"),
    CharacterKeys("KLMNOPQRST"),
    CharacterKeys("UVWXYZ.,-!"),
    {{"Esc", NamedKeyText(NamedKey::Escape)},
     {"Tab", NamedKeyText(NamedKey::Tab)},
     {"Space", " "},
     {"\xE2\x86\x90", NamedKeyText(NamedKey::Backspace)},  // a left arrow
     {"Enter", NamedKeyText(NamedKey::Enter)}},
};

struct NamedControl {
    const char* name;
    Control control;
};

// The names ControlNamed accepts; the keypad-moving controls and KeypadType and KeypadBackspace
// have no name here.
constexpr NamedControl TouchControls[] = {
    {"left", Control::Left}, {"right", Control::Right},   {"turn", Control::Turn},
    {"rise", Control::Rise}, {"enter", Control::Enter},   {"sound", Control::Sound},
    {"end", Control::End},   {"keypad", Control::Keypad},
};

constexpr double TypematicInterval = 1.0 / TypematicRate;
// Repeats missed by more than this are dropped.
constexpr double LateSeconds = 0.25;

}  // namespace

// Turn sends the Down key and Rise the Up key; every control not listed gives an empty text, which
// Act then drops.
std::string ControlKeyText(Control control) {
    switch (control) {
        case Control::Left:
            return NamedKeyText(NamedKey::Left);
        case Control::Right:
            return NamedKeyText(NamedKey::Right);
        case Control::Turn:
            return NamedKeyText(NamedKey::Down);
        case Control::Rise:
            return NamedKeyText(NamedKey::Up);
        case Control::Enter:
            return NamedKeyText(NamedKey::Enter);
        case Control::Sound:
            return "s";
        case Control::End:
            return NamedKeyText(NamedKey::Escape);
        case Control::KeypadBackspace:
            return NamedKeyText(NamedKey::Backspace);
        default:
            return {};
    }
}

Control ControlNamed(const std::string& name) {
    for (const NamedControl& c : TouchControls) {
        if (name == c.name) return c.control;
    }
    return Control::None;
}

// Only movement, keypad navigation and backspace repeat; Enter, Sound, End, Keypad and KeypadType
// act once per press.
bool ControlRepeats(Control control) {
    switch (control) {
        case Control::Left:
        case Control::Right:
        case Control::Turn:
        case Control::Rise:
        case Control::KeypadUp:
        case Control::KeypadDown:
        case Control::KeypadLeft:
        case Control::KeypadRight:
        case Control::KeypadBackspace:
            return true;
        default:
            return false;
    }
}

// ---- The keypad ----------------------------------------------------------------

const std::vector<ScreenKey>& KeypadRow(int row) {
    // An out-of-range row reads as the first or last row instead of indexing outside the table.
    return KeypadKeys[std::clamp(row, 0, KeypadRows - 1)];
}

// Left and right wrap within the row: on a ten-key row, left from column 0 gives column 9.
void Keypad::Move(Control direction) {
    const int width = static_cast<int>(KeypadRow(row_).size());
    if (direction == Control::KeypadLeft) column_ = (column_ + width - 1) % width;
    if (direction == Control::KeypadRight) column_ = (column_ + 1) % width;
    if (direction != Control::KeypadUp && direction != Control::KeypadDown) return;
    // The middle of the key left, as a fraction of the row's width.
    const double middle = (column_ + 0.5) / width;
    // Up and down wrap across rows and keep the horizontal place: from column 9 of a ten-key row,
    // middle 0.95, down to the five-key row gives floor(0.95 x 5) = 4, the Enter key.
    row_ = (row_ + (direction == Control::KeypadUp ? KeypadRows - 1 : 1)) % KeypadRows;
    const int newWidth = static_cast<int>(KeypadRow(row_).size());
    column_ = std::clamp(static_cast<int>(std::floor(middle * newWidth)), 0, newWidth - 1);
}

// ---- Held controls and their repeats ---------------------------------------------

void Controls::Act(Control control, ControlOutput& out) {
    // Keypad controls change only the keypad and send no key, except KeypadType, which sends the
    // highlighted key's text.
    switch (control) {
        case Control::Keypad:
            keypad_.SetOpen(!keypad_.Open());
            out.keypadChanged = true;
            return;
        case Control::KeypadUp:
        case Control::KeypadDown:
        case Control::KeypadLeft:
        case Control::KeypadRight:
            keypad_.Move(control);
            out.keypadChanged = true;
            return;
        case Control::KeypadType:
            out.keys.push_back(keypad_.Highlighted().text);
            return;
        default:
            break;
    }
    std::string text = ControlKeyText(control);
    if (!text.empty()) out.keys.push_back(std::move(text));
}

void Controls::Press(int source, Control control, double seconds, ControlOutput& out) {
    // Releasing first means one source never holds two controls; a new press replaces the old
    // repeat.
    Release(source);
    if (control == Control::None) return;
    Act(control, out);
    // The first repeat comes TypematicDelaySeconds after the press, later ones every
    // TypematicInterval from Due.
    if (ControlRepeats(control))
        held_.push_back(HeldControl{source, control, seconds + TypematicDelaySeconds});
}

void Controls::Release(int source) {
    std::erase_if(held_, [&](const HeldControl& h) { return h.source == source; });
}

bool Controls::Held(int source) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const HeldControl& h) { return h.source == source; });
}

void Controls::Due(double seconds, ControlOutput& out) {
    // In the order they fall due, so that two held controls interleave as
    // their repeats come.
    while (true) {
        auto next = std::min_element(
            held_.begin(), held_.end(),
            [](const HeldControl& a, const HeldControl& b) { return a.next < b.next; });
        // Stops when nothing is held or the earliest repeat is still in the future; each pass
        // moves that repeat's time on by an interval, so the loop ends.
        if (next == held_.end() || next->next > seconds) return;
        // A host that looks far too late (a busy machine, a page in the
        // background) gets one repeat for all it missed: a held key never
        // floods the program's queue.
        if (seconds - next->next > LateSeconds) next->next = seconds;
        // A repeat due at 1.0 and seen at 2.0 is more than LateSeconds late, so it fires once and
        // is next due at 2.0 plus one interval; one up to LateSeconds late fires every missed
        // repeat.
        next->next += TypematicInterval;
        Act(next->control, out);
    }
}

double Controls::NextDue() const {
    // Infinity when nothing is held.
    double next = std::numeric_limits<double>::infinity();
    for (const HeldControl& h : held_) next = std::min(next, h.next);
    return next;
}

// ---- Gamepads --------------------------------------------------------------------

Control PadButtonControl(PadButton button, bool keypadOpen) {
    // With the keypad open the D-pad moves the highlight, A types and B backspaces; otherwise A
    // turns and B rises as well as the D-pad. Shoulders, triggers, sticks and Guide give None, so
    // pressing them only releases.
    switch (button) {
        case PadButton::DpadLeft:
            return keypadOpen ? Control::KeypadLeft : Control::Left;
        case PadButton::DpadRight:
            return keypadOpen ? Control::KeypadRight : Control::Right;
        case PadButton::DpadDown:
            return keypadOpen ? Control::KeypadDown : Control::Turn;
        case PadButton::DpadUp:
            return keypadOpen ? Control::KeypadUp : Control::Rise;
        case PadButton::A:
            return keypadOpen ? Control::KeypadType : Control::Turn;
        case PadButton::B:
            return keypadOpen ? Control::KeypadBackspace : Control::Rise;
        case PadButton::X:
            return Control::Enter;
        case PadButton::Y:
            return Control::Sound;
        case PadButton::Back:
            return Control::End;
        case PadButton::Start:
            return Control::Keypad;
        default:
            return Control::None;
    }
}

PadButton StandardGamepadButton(int index) {
    // The order of Gamepad.buttons in the standard layout.
    constexpr PadButton Standard[] = {
        PadButton::A,
        PadButton::B,
        PadButton::X,
        PadButton::Y,
        PadButton::LeftShoulder,
        PadButton::RightShoulder,
        PadButton::LeftTrigger,
        PadButton::RightTrigger,
        PadButton::Back,
        PadButton::Start,
        PadButton::LeftStick,
        PadButton::RightStick,
        PadButton::DpadUp,
        PadButton::DpadDown,
        PadButton::DpadLeft,
        PadButton::DpadRight,
        PadButton::Guide,
    };
    // An index outside the layout gives Count, which PadButtonControl maps to None.
    if (index < 0 || index >= static_cast<int>(std::size(Standard))) return PadButton::Count;
    return Standard[index];
}

void Gamepad::Button(Controls& controls, PadButton button, bool down, double seconds,
                     ControlOutput& out) {
    // Each button has its own source, so releasing one leaves the others' repeats running.
    const int source = Source(static_cast<int>(button));
    if (!down) {
        controls.Release(source);
        return;
    }
    // The control is chosen at the press: opening the keypad while a button is held leaves its
    // repeat on the earlier control.
    controls.Press(source, PadButtonControl(button, controls.KeypadState().Open()), seconds, out);
}

void Gamepad::Axis(Controls& controls, PadAxis axis, double value, double seconds,
                   ControlOutput& out) {
    if (axis == PadAxis::Count || std::isnan(value)) return;
    int& held = stick_[static_cast<size_t>(axis)];
    int now = held;
    // A held direction stays until the value falls below StickRelease or changes sign; a new
    // direction needs StickPress, so a value between the two thresholds changes nothing.
    if (held == 0 || std::abs(value) < StickRelease || (value > 0) != (held > 0)) now = 0;
    if (std::abs(value) >= StickPress) now = value > 0 ? 1 : -1;
    if (now == held) return;
    // A stick direction is a source of its own, acting as the pad's
    // direction button would.
    const int source = Source(32 + 2 * static_cast<int>(axis));
    controls.Release(source);
    held = now;
    if (now == 0) return;
    // Negative LeftX is left and positive right; on any other axis negative is up and positive
    // down.
    const PadButton like = axis == PadAxis::LeftX
                               ? (now < 0 ? PadButton::DpadLeft : PadButton::DpadRight)
                               : (now < 0 ? PadButton::DpadUp : PadButton::DpadDown);
    controls.Press(source, PadButtonControl(like, controls.KeypadState().Open()), seconds, out);
}

void Gamepad::Unplugged(Controls& controls) {
    // Releases every source from 0 to 63, the buttons and the stick sources alike, and sets every
    // stick back to rest so the next value starts afresh.
    for (int what = 0; what < 64; ++what) controls.Release(Source(what));
    stick_ = {};
}
