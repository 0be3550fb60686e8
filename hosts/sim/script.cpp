/*
 * Turns the lines of a simulator input script into timed events. ParseScript reads the stream line
 * by line and hands each line to ParseScriptLine; each accepted event is stamped with its 1-based
 * line number before being appended. ParseScriptLine splits a line into blank-separated words with
 * NextWord, reads the tick through ParseDecimal and branches on the action word. Key names go
 * through KeyTextFromName, which tries a single code page 437 character, then "Space", then the
 * named-key table. Parsing stops at the first bad line, and events appended before it stay in the
 * vector.
 */
#include "hosts/sim/script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "machine/cp437.h"
#include "machine/keynames.h"

namespace {

// True only when both names have the same length and match letter for letter, ignoring case:
// "ctrlc" matches "CtrlC", but "Ctrl" does not, because b has not reached its '\0' when a ends.
bool SameNameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The next blank-separated word from `pos`; empty at the end of the line.
std::string NextWord(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    // `pos` is left on the first blank after the word. The type branch relies on this to skip
    // exactly one separator.
    return line.substr(start, pos - start);
}

}  // namespace

// Every character is checked before strtod sees the text, so signs, exponents, hexadecimal, "inf"
// and leading blanks never reach it. "." alone fails the digit count, and "1.2.3" fails the point
// count.
bool ParseDecimal(const std::string& text, double& value) {
    size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    if (digits == 0 || points > 1) return false;
    value = std::strtod(text.c_str(), nullptr);
    // A run of digits too long for a double makes strtod return infinity, which isfinite rejects.
    return std::isfinite(value);
}

bool KeyTextFromName(const std::string& name, std::string& keyText) {
    std::string cp437;
    // A single character wins over the names: "A" is itself, while "F1" gives two characters and
    // falls through to the table.
    if (Utf8ToCp437(name, cp437) && cp437.size() == 1) {
        keyText = cp437;
        return true;
    }
    // The space bar has a name too: a blank cannot stand in a script line.
    if (SameNameIgnoringCase(name, "Space")) {
        keyText = " ";
        return true;
    }
    NamedKey key{};
    if (!NamedKeyFromName(name, key)) return false;
    keyText = NamedKeyText(key);
    return true;
}

LineResult ParseScriptLine(const std::string& rawLine, ScriptEvent& event, std::string& error) {
    std::string line = rawLine;
    // Without this, a CRLF script would leave '\r' in the last word, so "12 key Esc\r" would name
    // an unknown key.
    if (!line.empty() && line.back() == '\r') line.pop_back();

    size_t pos = 0;
    const std::string tickWord = NextWord(line, pos);
    // Blank lines and lines whose first word starts with '#' give Nothing. A word such as "12#x"
    // still goes to ParseDecimal and fails.
    if (tickWord.empty() || tickWord[0] == '#') return LineResult::Nothing;
    if (!ParseDecimal(tickWord, event.tick)) {
        error = "\"" + tickWord + "\" is not a tick (a number of ticks from program start)";
        return LineResult::Error;
    }

    const std::string action = NextWord(line, pos);
    if (action.empty() || action[0] == '#') {
        error = "an action (key, type, shot or cells) must follow the tick";
        return LineResult::Error;
    }

    if (action == "type") {
        // Exactly one separator; everything after it is typed, blanks included.
        if (pos + 1 >= line.size()) {
            error = "type needs the text to type";
            return LineResult::Error;
        }
        if (!Utf8ToCp437(line.substr(pos + 1), event.text)) {
            error = "the text to type is not UTF-8 of code page 437 characters";
            return LineResult::Error;
        }
        event.action = ScriptAction::Type;
        return LineResult::Event;
    }

    if (action != "key" && action != "shot" && action != "cells") {
        error = "unknown action \"" + action + "\" (key, type, shot or cells)";
        return LineResult::Error;
    }
    const std::string argument = NextWord(line, pos);
    const std::string rest = NextWord(line, pos);
    if (argument.empty()) {
        error = action == "key" ? "key needs a key name" : action + " needs a file name";
        return LineResult::Error;
    }
    // A trailing word is accepted only as a comment, so "10 shot a.png # first" passes. A '#'
    // joined to the argument, as in "a.png#x", stays part of the file name.
    if (!rest.empty() && rest[0] != '#') {
        error = "unexpected \"" + rest + "\" after the " + action + " argument";
        return LineResult::Error;
    }

    if (action == "key") {
        // The break keys are checked first because KeyTextFromName has no text for them. `text` is
        // cleared so nothing left in the caller's event survives.
        if (SameNameIgnoringCase(argument, "CtrlC")) {
            event.action = ScriptAction::CtrlC;
            event.text.clear();
        } else if (SameNameIgnoringCase(argument, "CtrlBreak")) {
            event.action = ScriptAction::CtrlBreak;
            event.text.clear();
        } else if (KeyTextFromName(argument, event.text)) {
            event.action = ScriptAction::Key;
        } else {
            error = "unknown key \"" + argument + "\"";
            return LineResult::Error;
        }
        return LineResult::Event;
    }
    event.action = action == "shot" ? ScriptAction::Shot : ScriptAction::Cells;
    event.text = argument;
    return LineResult::Event;
}

bool ParseScript(std::istream& in, std::vector<ScriptEvent>& events, std::string& error) {
    std::string line;
    int number = 0;
    // `number` counts every line, blank and comment lines included, so error messages and event
    // lines match the file.
    while (std::getline(in, line)) {
        ++number;
        ScriptEvent event;
        std::string problem;
        switch (ParseScriptLine(line, event, problem)) {
            case LineResult::Nothing:
                break;
            case LineResult::Event:
                event.line = number;
                events.push_back(std::move(event));
                break;
            case LineResult::Error:
                error = "line " + std::to_string(number) + ": " + problem;
                return false;
        }
    }
    return true;
}
