// The input script of zymolt-sim: one event a line, `TICK ACTION [ARG]`.
//
//   TICK    ticks from program start, decimals allowed (12, 12.5, .5)
//   key K   one key press: a single character or a key name (KeyTextFromName)
//   type T  each character of the rest of the line (after one space)
//   shot F  the screen as a PNG file
//   cells F the character grid as a JSON file
//
// A line whose first non-blank character is `#` is a comment, and so is
// anything after the argument of key, shot and cells that starts with `#`
// (typed text is taken whole).  Blank lines are ignored.  Characters are
// written in UTF-8 and typed as their code page 437 codes.
#pragma once

#include <istream>
#include <string>
#include <vector>

enum class ScriptAction { Key, CtrlC, CtrlBreak, Type, Shot, Cells };

struct ScriptEvent {
    double tick = 0;
    ScriptAction action = ScriptAction::Key;
    // Key: the key text as PollKey returns it.  Type: the code page 437
    // characters to type.  Shot and Cells: the file name as written.
    // Empty for the break keys.
    std::string text;
    int line = 0;  // 1-based line of the script
};

// A number written as digits with an optional fraction, or a fraction alone
// (12, 12.5, .5): no sign, exponent or other letters.  False for anything
// else, and for a value beyond the range of a double.  Ticks in the script and
// the runner's numeric options are written this way.
bool ParseDecimal(const std::string& text, double& value);

// The PollKey text of a key named in a script: a single character (UTF-8,
// typed as its code page 437 code), or one of Esc Enter Backspace Tab Space
// Up Down Left Right Home End PgUp PgDn Ins Del F1-F12 (names in any case).
// False for anything else, and for the break keys, which are no key text.
bool KeyTextFromName(const std::string& name, std::string& keyText);

enum class LineResult { Nothing, Event, Error };

// Parses one line (without its line end; a trailing CR is ignored).  On Error
// `error` says what is wrong, without the line number.
LineResult ParseScriptLine(const std::string& line, ScriptEvent& event, std::string& error);

// Parses a whole script.  False on the first malformed line, with `error`
// naming it ("line 7: ...").
bool ParseScript(std::istream& in, std::vector<ScriptEvent>& events, std::string& error);
