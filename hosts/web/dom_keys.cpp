#include "hosts/web/dom_keys.h"

#include <optional>

#include "machine/cp437.h"

namespace {

struct NamedDomKey {
    const char* key;
    NamedKey named;
    bool gameReads;  // the game acts on it: the browser's default is prevented
};

// The DOM names of the keys with a key text of their own.  The keypad's keys
// with Num Lock off already come as these names ("ArrowUp" from Numpad8);
// with Num Lock on they type digits.
constexpr NamedDomKey NamedDomKeys[] = {
    {"Enter", NamedKey::Enter, true},
    {"Escape", NamedKey::Escape, true},
    {"Backspace", NamedKey::Backspace, true},
    {"Tab", NamedKey::Tab, true},
    {"ArrowUp", NamedKey::Up, true},
    {"ArrowDown", NamedKey::Down, true},
    {"ArrowLeft", NamedKey::Left, true},
    {"ArrowRight", NamedKey::Right, true},
    {"Home", NamedKey::Home, false},
    {"End", NamedKey::End, false},
    {"PageUp", NamedKey::PageUp, false},
    {"PageDown", NamedKey::PageDown, false},
    {"Insert", NamedKey::Insert, false},
    {"Delete", NamedKey::Delete, false},
    {"F1", NamedKey::F1, false},
    {"F2", NamedKey::F2, false},
    {"F3", NamedKey::F3, false},
    {"F4", NamedKey::F4, false},
    {"F5", NamedKey::F5, false},
    {"F6", NamedKey::F6, false},
    {"F7", NamedKey::F7, false},
    {"F8", NamedKey::F8, false},
    {"F9", NamedKey::F9, false},
    {"F10", NamedKey::F10, false},
    {"F11", NamedKey::F11, false},
    {"F12", NamedKey::F12, false},
};

std::optional<NamedDomKey> FindNamedKey(const std::string& key) {
    for (const NamedDomKey& k : NamedDomKeys) {
        if (key == k.key) return k;
    }
    return std::nullopt;
}

// One character: a single UTF-8 sequence (the names of the other keys are
// words such as "Shift" or "Dead").
bool IsOneCharacter(const std::string& key) {
    if (key.empty()) return false;
    return key.size() == Utf8SequenceLength(static_cast<unsigned char>(key[0]));
}

DomKeyResult Taken(KeyResult result) {
    return DomKeyResult{std::move(result), true};
}

}  // namespace

DomKeyResult MapDomKey(const DomKeyEvent& event, bool breakGuardInstalled) {
    const std::string& key = event.key;
    // Ctrl-C and Ctrl-Break (Ctrl with Pause, which browsers name "Cancel").
    // Either way the browser's copy is kept away while the game runs.
    const bool breakKey = event.code == "Pause" || key == "Pause" || key == "Cancel";
    if (event.ctrl && !event.meta && ((!event.alt && (key == "c" || key == "C")) || breakKey))
        return Taken(BreakKey(breakGuardInstalled));
    if (key == "Enter" && event.alt && !event.ctrl && !event.meta)
        return Taken(KeyResult{event.repeat ? KeyAction::None : KeyAction::ToggleFullScreen, {}});
    // Ctrl, Alt or the system key alone make a browser shortcut (reload,
    // close, back); Ctrl with Alt is AltGr on some systems and types.
    if (event.meta || event.ctrl != event.alt) return {};
    if (auto named = FindNamedKey(key)) return {QueueNamedKey(named->named), named->gameReads};
    if (IsOneCharacter(key)) {
        const std::string text = TextInputToKeys(key);
        if (!text.empty()) return Taken(KeyResult{KeyAction::Queue, text});
    }
    return {};
}
