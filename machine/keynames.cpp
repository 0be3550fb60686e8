/*
 * Turns the named keys into key texts and script names, and names back into keys, through one
 * table whose rows sit at the index of their enumeration value. A compile-time check holds that
 * order, so lookups by key are direct indexing while lookups by name scan the table, ignoring
 * letter case.
 */
#include "machine/keynames.h"

#include <iterator>

namespace {

struct KeyEntry {
    NamedKey key;
    const char* name;
    // A row either gives a scan code with `control` 0, or scan code 0 with the control character
    // as its whole text.
    int scanCode;  // 0 for a key that types a control character
    char control;
};

// clang-format off
constexpr KeyEntry Keys[] = {
    {NamedKey::Enter, "Enter", 0, KeyEnter},
    {NamedKey::Escape, "Esc", 0, KeyEscape},
    {NamedKey::Backspace, "Backspace", 0, KeyBackspace},
    {NamedKey::Tab, "Tab", 0, KeyTab},
    {NamedKey::Up, "Up", ScanUp, 0},
    {NamedKey::Down, "Down", ScanDown, 0},
    {NamedKey::Left, "Left", ScanLeft, 0},
    {NamedKey::Right, "Right", ScanRight, 0},
    {NamedKey::Home, "Home", ScanHome, 0},
    {NamedKey::End, "End", ScanEnd, 0},
    {NamedKey::PageUp, "PgUp", ScanPageUp, 0},
    {NamedKey::PageDown, "PgDn", ScanPageDown, 0},
    {NamedKey::Insert, "Ins", ScanInsert, 0},
    {NamedKey::Delete, "Del", ScanDelete, 0},
    {NamedKey::F1, "F1", ScanF1, 0},
    {NamedKey::F2, "F2", ScanF1 + 1, 0},
    {NamedKey::F3, "F3", ScanF1 + 2, 0},
    {NamedKey::F4, "F4", ScanF1 + 3, 0},
    {NamedKey::F5, "F5", ScanF1 + 4, 0},
    {NamedKey::F6, "F6", ScanF1 + 5, 0},
    {NamedKey::F7, "F7", ScanF1 + 6, 0},
    {NamedKey::F8, "F8", ScanF1 + 7, 0},
    {NamedKey::F9, "F9", ScanF1 + 8, 0},
    {NamedKey::F10, "F10", ScanF1 + 9, 0},
    {NamedKey::F11, "F11", ScanF11, 0},
    {NamedKey::F12, "F12", ScanF12, 0},
};
// clang-format on

// The table lists every key, in the order of the enumeration.
constexpr bool InEnumerationOrder() {
    for (size_t i = 0; i < std::size(Keys); ++i) {
        if (static_cast<size_t>(Keys[i].key) != i) return false;
    }
    // Each row's key must equal its index and the table must end at F12, so that EntryOf can index
    // directly.
    return std::size(Keys) == static_cast<size_t>(NamedKey::F12) + 1;
}
static_assert(InEnumerationOrder());

const KeyEntry& EntryOf(NamedKey key) {
    return Keys[static_cast<size_t>(key)];
}

char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (LowerCase(a[i]) != LowerCase(b[i])) return false;
    }
    // Both strings must end together: "F1" against "F10" stops at i = 2 with b[2] = '0', so it
    // does not match.
    return i == a.size() && b[i] == '\0';
}

}  // namespace

std::string NamedKeyText(NamedKey key) {
    const KeyEntry& entry = EntryOf(key);
    // Enter gives the one character 13; F2 gives character 0 followed by 60 (59 + 1).
    if (entry.scanCode == 0) return std::string(1, entry.control);
    return ExtendedKey(entry.scanCode);
}

const char* NamedKeyName(NamedKey key) {
    return EntryOf(key).name;
}

bool NamedKeyFromName(const std::string& name, NamedKey& key) {
    for (const KeyEntry& entry : Keys) {
        // The first row whose name matches sets `key`; on no match `key` is left untouched.
        if (SameNameIgnoringCase(name, entry.name)) {
            key = entry.key;
            return true;
        }
    }
    return false;
}
