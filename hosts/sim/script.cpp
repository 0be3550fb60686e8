#include "hosts/sim/script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "machine/cp437.h"

namespace {

struct NamedKey {
    const char* name;
    const char* text;
    size_t length;  // the text may start with character 0
};

// clang-format off
const NamedKey NamedKeys[] = {
    {"Esc", "\x1b", 1},         {"Enter", "\r", 1},        {"Backspace", "\x08", 1},
    {"Tab", "\t", 1},           {"Space", " ", 1},
    {"Up", "\0\x48", 2},        {"Down", "\0\x50", 2},     {"Left", "\0\x4b", 2},
    {"Right", "\0\x4d", 2},     {"Home", "\0\x47", 2},     {"End", "\0\x4f", 2},
    {"PgUp", "\0\x49", 2},      {"PgDn", "\0\x51", 2},     {"Ins", "\0\x52", 2},
    {"Del", "\0\x53", 2},
    {"F1", "\0\x3b", 2},        {"F2", "\0\x3c", 2},       {"F3", "\0\x3d", 2},
    {"F4", "\0\x3e", 2},        {"F5", "\0\x3f", 2},       {"F6", "\0\x40", 2},
    {"F7", "\0\x41", 2},        {"F8", "\0\x42", 2},       {"F9", "\0\x43", 2},
    {"F10", "\0\x44", 2},       {"F11", "\0\x85", 2},      {"F12", "\0\x86", 2},
};
// clang-format on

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
    return line.substr(start, pos - start);
}

}  // namespace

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
    return std::isfinite(value);
}

bool KeyTextFromName(const std::string& name, std::string& keyText) {
    std::string cp437;
    if (Utf8ToCp437(name, cp437) && cp437.size() == 1) {
        keyText = cp437;
        return true;
    }
    for (const NamedKey& key : NamedKeys) {
        if (SameNameIgnoringCase(name, key.name)) {
            keyText.assign(key.text, key.length);
            return true;
        }
    }
    return false;
}

LineResult ParseScriptLine(const std::string& rawLine, ScriptEvent& event, std::string& error) {
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    size_t pos = 0;
    const std::string tickWord = NextWord(line, pos);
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
    if (!rest.empty() && rest[0] != '#') {
        error = "unexpected \"" + rest + "\" after the " + action + " argument";
        return LineResult::Error;
    }

    if (action == "key") {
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
