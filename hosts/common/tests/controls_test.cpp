/*
 * Tests the layer that turns touch controls and gamepads into key text: each named control's key
 * and whether it repeats, the typematic timing of held controls across several sources, the
 * on-screen keypad's highlight and drawing, and how gamepad buttons and sticks map onto controls.
 * Each test drives a Controls or Keypad object with presses, releases and Due calls at chosen
 * times. It then checks the keys gathered in a ControlOutput, so both the order and the count of
 * out.keys are asserted.
 */
#include "hosts/common/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "hosts/common/keypad_draw.h"
#include "machine/keynames.h"

namespace {

// The arrow keys as extended-key text, compared as whole strings against the queued keys.
const std::string Left = ExtendedKey(ScanLeft), Right = ExtendedKey(ScanRight),
                  Up = ExtendedKey(ScanUp), Down = ExtendedKey(ScanDown);

TEST(Controls, EveryControlQueuesTheKeyboardsKeyText) {
    struct Case {
        const char* name;  // as the page names its touch control
        Control control;
        std::string text;
        bool repeats;
    };
    // The four moves are the only controls that repeat, and the keypad control queues no text of
    // its own.
    const Case cases[] = {
        {"left", Control::Left, Left, true},    {"right", Control::Right, Right, true},
        {"turn", Control::Turn, Down, true},    {"rise", Control::Rise, Up, true},
        {"enter", Control::Enter, "\r", false}, {"sound", Control::Sound, "s", false},
        {"end", Control::End, "\x1b", false},   {"keypad", Control::Keypad, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlNamed(c.name), c.control) << c.name;
        EXPECT_EQ(ControlKeyText(c.control), c.text) << c.name;
        EXPECT_EQ(ControlRepeats(c.control), c.repeats) << c.name;
    }
    // Names must match exactly: case, a trailing space or another name from the page all give
    // Control::None.
    for (const char* unknown : {"", "LEFT", "Left", "left ", "keypadUp", "fullscreen"})
        EXPECT_EQ(ControlNamed(unknown), Control::None) << unknown;
    EXPECT_EQ(ControlKeyText(Control::KeypadBackspace), "\b");
    EXPECT_EQ(ControlKeyText(Control::KeypadType), "");  // the keypad's key decides
}

// The keys a held control gives by each time: the press, a repeat half a
// second later, then 10.9 a second.
TEST(Controls, AHeldMoveRepeatsAtTheTypematicRate) {
    struct Case {
        double at;  // seconds after the press
        size_t keys;
    };
    // The first repeat comes 0.5 s after the press, then one every 1/10.9 ≈ 0.0917 s. At 2.5 s,
    // 2.0 × 10.9 = 21.8 gives 21 repeats after the first, so 1 + 1 + 21 = 23 keys. The pair just
    // under and just at 0.5 + 1/10.9 pins the period.
    const Case cases[] = {
        {0.0, 1},  {0.499, 1}, {0.5, 2}, {0.5 + 0.9 / 10.9, 2}, {0.5 + 1 / 10.9, 3},
        {1.5, 12},  // 1 + 1 + 10 repeats in the second after the first
        {2.5, 23},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh Controls, so its count starts from its own press at 100 s.
        Controls controls;
        ControlOutput out;
        controls.Press(1, Control::Left, 100.0, out);
        // Looked at every few milliseconds, as a host does.
        for (double t = 100.0; t <= 100.0 + c.at + 1e-9; t += 0.004) controls.Due(t, out);
        controls.Due(100.0 + c.at, out);
        EXPECT_EQ(out.keys.size(), c.keys) << "at " << c.at;
        for (const std::string& k : out.keys) EXPECT_EQ(k, Left);
    }
}

TEST(Controls, ReleaseStopsTheRepeatAndOneShotControlsNeverRepeat) {
    Controls controls;
    ControlOutput out;
    controls.Press(1, Control::Right, 0.0, out);
    controls.Due(0.7, out);
    controls.Release(1);
    controls.Due(5.0, out);
    EXPECT_EQ(out.keys.size(), 4u);  // the press, repeats at 0.5, 0.59, 0.68
    // With the only source released, nothing is scheduled, so NextDue reports infinity.
    EXPECT_EQ(controls.NextDue(), std::numeric_limits<double>::infinity());

    // The same object is reused: source 1 is already released, and source 2 is released at the end
    // of each pass, so each Press is a fresh one.
    for (Control c : {Control::Sound, Control::End, Control::Enter}) {
        ControlOutput once;
        controls.Press(2, c, 0.0, once);
        // Ten seconds is long past the repeat delay, so any second key here would have to be a
        // repeat.
        controls.Due(10.0, once);
        EXPECT_EQ(once.keys.size(), 1u) << ControlKeyText(c);
        controls.Release(2);
    }
}

TEST(Controls, TwoThumbsAMoveHeldWhileTheOtherTapsTurn) {
    Controls controls;
    ControlOutput out;
    controls.Press(1, Control::Left, 0.0, out);  // held
    controls.Due(0.3, out);
    controls.Press(2, Control::Turn, 0.3, out);  // a tap
    controls.Due(0.35, out);
    controls.Release(2);
    controls.Due(0.6, out);
    controls.Press(2, Control::Turn, 0.6, out);  // another
    controls.Release(2);
    controls.Due(0.7, out);
    // Due(0.6) yields the repeats due at 0.5 and about 0.592, and Due(0.7) the one at about 0.683.
    // The two Turn taps fall between them without moving the held Left's repeat times.
    const std::vector<std::string> want = {Left, Down, Left, Left, Down, Left};
    EXPECT_EQ(out.keys, want);
    EXPECT_TRUE(controls.Held(1));
    EXPECT_FALSE(controls.Held(2));
}

TEST(Controls, AHostThatLooksLateGetsOneRepeatNotAFlood) {
    Controls controls;
    ControlOutput out;
    controls.Press(1, Control::Rise, 0.0, out);
    controls.Due(30.0, out);  // a page that was in the background
    // The press and a single repeat however long overdue; the schedule then restarts from the late
    // look rather than from the missed times.
    EXPECT_EQ(out.keys.size(), 2u);
    EXPECT_NEAR(controls.NextDue(), 30.0 + 1 / TypematicRate, 1e-9);
}

TEST(Controls, APressOfAHeldSourceReplacesItsControl) {
    Controls controls;
    ControlOutput out;
    controls.Press(7, Control::Left, 0.0, out);
    controls.Press(7, Control::Right, 0.2, out);
    controls.Due(0.69, out);  // Left's repeat would have come at 0.5
    const std::vector<std::string> want = {Left, Right};
    // Left gives only its press. Right's own first repeat would not come until 0.7, so Due(0.69)
    // adds nothing.
    EXPECT_EQ(out.keys, want);
}

TEST(Keypad, HoldsEveryKeyTheMenusLevelsAndNamesNeed) {
    std::string texts;
    // Every row's key texts are gathered into one string, so each needed character can be found
    // wherever it sits.
    for (int row = 0; row < KeypadRows; ++row)
        for (const ScreenKey& k : KeypadRow(row)) texts += k.text;
    // The menu's 1, 2, 3 and S; the levels 1 to 9; capital letters; the name
    // field's Enter, Backspace, Tab and space; Esc.
    for (char c : std::string("123456789SABCDEFGHIJKLMNOPQRTUVWXYZ\r\b\t \x1b"))
        EXPECT_NE(texts.find(c), std::string::npos) << static_cast<int>(c);
    EXPECT_EQ(KeypadRow(0)[0].text, "1");  // where the highlight starts
}

TEST(Keypad, TheHighlightWrapsAndKeepsItsPlaceAcrossRowsOfOtherWidths) {
    struct Case {
        const char* name;
        std::vector<Control> moves;
        int row, column;
        std::string text;
    };
    using C = Control;
    // Each case starts a fresh keypad on row 0, column 0 ("1"). Left wrapping to column 9 shows
    // row 0 has ten keys, and up wrapping to row 4 shows there are five rows. The bottom row's
    // keys are wider, so up and down keep a horizontal place rather than a column index: column 9
    // lands on Enter at 4, column 4 on Space at 2, Space goes up to column 5 of row 3, and coming
    // back down returns to the column left.
    const Case cases[] = {
        {"left of the first key wraps", {C::KeypadLeft}, 0, 9, "0"},
        {"right along a row", {C::KeypadRight, C::KeypadRight}, 0, 2, "3"},
        {"down to the letters", {C::KeypadDown}, 1, 0, "A"},
        {"up from the top wraps to the last row", {C::KeypadUp}, 4, 0, "\x1b"},
        {"through the wide keys and back", {C::KeypadLeft, C::KeypadUp, C::KeypadDown}, 0, 9, "0"},
        {"Enter under the right end", {C::KeypadLeft, C::KeypadUp}, 4, 4, "\r"},
        {"Space from the middle",
         {C::KeypadRight, C::KeypadRight, C::KeypadRight, C::KeypadRight, C::KeypadUp},
         4,
         2,
         " "},
        {"back up from Space lands mid-row",
         {C::KeypadRight, C::KeypadRight, C::KeypadRight, C::KeypadRight, C::KeypadUp, C::KeypadUp},
         3,
         5,
         "Z"},
        {"right of Enter wraps", {C::KeypadUp, C::KeypadLeft, C::KeypadRight}, 4, 0, "\x1b"},
    };
    for (const Case& c : cases) {
        Keypad keypad;
        for (Control m : c.moves) keypad.Move(m);
        EXPECT_EQ(keypad.Row(), c.row) << c.name;
        EXPECT_EQ(keypad.Column(), c.column) << c.name;
        EXPECT_EQ(keypad.Highlighted().text, c.text) << c.name;
    }
}

TEST(Gamepad, ButtonsWithTheKeypadClosedAndOpen) {
    struct Case {
        PadButton button;
        Control closed, open;
    };
    using B = PadButton;
    using C = Control;
    // With the keypad open, the direction pad and A and B drive the keypad instead of the game. X,
    // Y, Back and Start act the same either way, and the listed shoulders, trigger, stick and
    // Guide do nothing.
    const Case cases[] = {
        {B::DpadLeft, C::Left, C::KeypadLeft},
        {B::DpadRight, C::Right, C::KeypadRight},
        {B::DpadDown, C::Turn, C::KeypadDown},
        {B::DpadUp, C::Rise, C::KeypadUp},
        {B::A, C::Turn, C::KeypadType},
        {B::B, C::Rise, C::KeypadBackspace},
        {B::X, C::Enter, C::Enter},
        {B::Y, C::Sound, C::Sound},
        {B::Back, C::End, C::End},
        {B::Start, C::Keypad, C::Keypad},
        {B::Guide, C::None, C::None},
        {B::LeftShoulder, C::None, C::None},
        {B::RightTrigger, C::None, C::None},
        {B::LeftStick, C::None, C::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadButtonControl(c.button, false), c.closed) << static_cast<int>(c.button);
        EXPECT_EQ(PadButtonControl(c.button, true), c.open) << static_cast<int>(c.button);
    }
}

TEST(Gamepad, TheBrowsersStandardLayout) {
    using B = PadButton;
    const B want[] = {B::A,
                      B::B,
                      B::X,
                      B::Y,
                      B::LeftShoulder,
                      B::RightShoulder,
                      B::LeftTrigger,
                      B::RightTrigger,
                      B::Back,
                      B::Start,
                      B::LeftStick,
                      B::RightStick,
                      B::DpadUp,
                      B::DpadDown,
                      B::DpadLeft,
                      B::DpadRight,
                      B::Guide};
    // Indexes 0 to 16 follow this order, and -1 and 17, outside it, give PadButton::Count.
    for (int i = 0; i < static_cast<int>(std::size(want)); ++i)
        EXPECT_EQ(StandardGamepadButton(i), want[i]) << i;
    EXPECT_EQ(StandardGamepadButton(-1), B::Count);
    EXPECT_EQ(StandardGamepadButton(17), B::Count);
}

TEST(Gamepad, TheStickPressesADirectionPastHalfWayAndLetsGoNearTheMiddle) {
    struct Step {
        double value;
        std::vector<std::string> keys;  // what this step queues
    };
    // A direction is pressed at 0.5 or more from centre and stays held as the value drops to 0.4.
    // It is let go by 0.34, since 0.45 then queues nothing and 0.6 presses Right again. Swinging
    // straight to -0.7 presses Left, and NaN, 0.0 and -0.36 queue nothing.
    const Step steps[] = {
        {0.2, {}},  {0.49, {}},     {0.5, {Right}}, {0.9, {}},          {0.4, {}}, {0.34, {}},
        {0.45, {}}, {0.6, {Right}}, {-0.7, {Left}}, {std::nan(""), {}}, {0.0, {}}, {-0.36, {}},
    };
    Controls controls;
    Gamepad pad(0);
    double t = 0;
    for (const Step& s : steps) {
        ControlOutput out;
        pad.Axis(controls, PadAxis::LeftX, s.value, t, out);
        EXPECT_EQ(out.keys, s.keys) << "at " << s.value;
        t += 0.01;  // too soon for a repeat
    }
    // Up and down on the other axis are rise and turn.
    ControlOutput out;
    pad.Axis(controls, PadAxis::LeftY, -1.0, t, out);
    pad.Axis(controls, PadAxis::LeftY, 0.0, t, out);
    pad.Axis(controls, PadAxis::LeftY, 1.0, t, out);
    const std::vector<std::string> want = {Up, Down};
    // -1 presses rise, 0 lets it go, and 1 presses turn, which stays held.
    EXPECT_EQ(out.keys, want);
    // A held stick repeats like the pad's direction buttons.
    controls.Due(t + 0.5, out);
    // Only the held turn repeats at t + 0.5, which also shows the left/right direction is no
    // longer held after the steps above.
    EXPECT_EQ(out.keys.size(), 3u);
    pad.Unplugged(controls);
    controls.Due(t + 5, out);
    // Unplugging lets go of everything the pad held, so nothing more repeats.
    EXPECT_EQ(out.keys.size(), 3u);
}

TEST(Gamepad, AMenuChoiceALevelAndANameWithThePadAlone) {
    Controls controls;
    Gamepad pad(1);
    ControlOutput out;
    double t = 0;
    // A tap is released 0.05 s after its press, well before the 0.5 s repeat delay, and the next
    // tap comes 0.1 s later.
    auto tap = [&](PadButton b) {
        pad.Button(controls, b, true, t, out);
        pad.Button(controls, b, false, t + 0.05, out);
        t += 0.1;
    };
    tap(PadButton::Start);  // the keypad opens on "1"
    EXPECT_TRUE(out.keypadChanged);
    EXPECT_TRUE(controls.KeypadState().Open());
    tap(PadButton::A);  // play
    tap(PadButton::DpadRight);
    tap(PadButton::DpadRight);
    tap(PadButton::A);  // level 3
    tap(PadButton::Start);
    EXPECT_FALSE(controls.KeypadState().Open());
    tap(PadButton::DpadLeft);  // the game's own keys again
    tap(PadButton::A);
    tap(PadButton::Back);
    tap(PadButton::Start);  // the name: the highlight is where it was left
    tap(PadButton::DpadDown);
    tap(PadButton::A);  // "C"
    tap(PadButton::B);  // Backspace
    tap(PadButton::DpadLeft);
    tap(PadButton::A);  // "B"
    tap(PadButton::X);  // Enter
    // Start and the keypad's moves queue no key, they only change what is open or highlighted.
    // Reopening finds the highlight still on "3", and one row down from it is "C".
    const std::vector<std::string> want = {"1", "3", Left, Down, "\x1b", "C", "\b", "B", "\r"};
    EXPECT_EQ(out.keys, want);
}

TEST(KeypadDrawing, DrawsOnlyWhileOpenAndOnlyInItsPlace) {
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{640, 400}}) {
        const uint32_t background = 0xFF123456;
        std::vector<uint32_t> frame(static_cast<size_t>(width * height), background);
        Keypad keypad;
        // A closed keypad leaves every pixel as it was.
        DrawKeypad(keypad, frame.data(), width, height);
        EXPECT_EQ(std::count(frame.begin(), frame.end(), background), width * height);
        keypad.SetOpen(true);
        keypad.Move(Control::KeypadDown);  // "A" highlighted
        DrawKeypad(keypad, frame.data(), width, height);
        // Keypad coordinates are in 320 × 200 units, scaled here by whole factors of 1 or 2.
        const int sx = width / 320, sy = height / 200;
        std::set<uint32_t> highlightColours;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= KeypadLeft * sx && x < (KeypadLeft + KeypadWidth) * sx &&
                                    y >= KeypadTop * sy && y < (KeypadTop + KeypadHeight) * sy;
                const uint32_t p = frame[static_cast<size_t>(y * width + x)];
                ASSERT_EQ(p != background, inside) << x << "," << y;
            }
        }
        // The highlighted key stands out from the key above it: the middle
        // of its face is a colour no other key has.
        const int keyWidth = (KeypadWidth - 4) / 10;
        const int frameWidth = width;  // a lambda takes a copy, not the binding
        const auto at = [&](int x, int y) {
            return frame[static_cast<size_t>(y * sy * frameWidth + x * sx)];
        };
        // Two pixels in from the keypad's left edge and two more into the first key. rowA is one
        // key row below the top row, on the row whose first key is the highlighted "A".
        const int x = KeypadLeft + 2 + 2;
        const int rowA = KeypadTop + 2 + KeypadRowHeight + 1;
        EXPECT_NE(at(x, rowA), at(x, rowA - KeypadRowHeight));
        // The key to the right of "A" is not highlighted and matches the unhighlighted key above
        // "A".
        EXPECT_EQ(at(x + keyWidth, rowA), at(x, rowA - KeypadRowHeight));
    }
}

}  // namespace
