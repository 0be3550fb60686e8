#include "hosts/common/keys.h"

#include "machine/cp437.h"

namespace {

// PC scan codes of the extended keys.
constexpr int ScanHome = 71, ScanUp = 72, ScanPgUp = 73, ScanLeft = 75, ScanRight = 77;
constexpr int ScanEnd = 79, ScanDown = 80, ScanPgDn = 81, ScanIns = 82, ScanDel = 83;
constexpr int ScanF1 = 59, ScanF11 = 133, ScanF12 = 134;

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte,
// which the conversion then refuses).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string NamedKeyText(NamedKey key) {
    switch (key) {
        case NamedKey::Enter:
            return "\r";
        case NamedKey::Escape:
            return "\x1b";
        case NamedKey::Backspace:
            return "\b";
        case NamedKey::Tab:
            return "\t";
        case NamedKey::Up:
            return ExtendedKey(ScanUp);
        case NamedKey::Down:
            return ExtendedKey(ScanDown);
        case NamedKey::Left:
            return ExtendedKey(ScanLeft);
        case NamedKey::Right:
            return ExtendedKey(ScanRight);
        case NamedKey::Home:
            return ExtendedKey(ScanHome);
        case NamedKey::End:
            return ExtendedKey(ScanEnd);
        case NamedKey::PageUp:
            return ExtendedKey(ScanPgUp);
        case NamedKey::PageDown:
            return ExtendedKey(ScanPgDn);
        case NamedKey::Insert:
            return ExtendedKey(ScanIns);
        case NamedKey::Delete:
            return ExtendedKey(ScanDel);
        case NamedKey::F11:
            return ExtendedKey(ScanF11);
        case NamedKey::F12:
            return ExtendedKey(ScanF12);
        default:  // F1-F10 have consecutive codes
            return ExtendedKey(ScanF1 + static_cast<int>(key) - static_cast<int>(NamedKey::F1));
    }
}

std::string TextInputToKeys(const std::string& utf8) {
    std::string keys;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t length = SequenceLength(static_cast<unsigned char>(utf8[i]));
        std::string code;
        if (Utf8ToCp437(utf8.substr(i, length), code) && code.size() == 1) {
            const auto c = static_cast<unsigned char>(code[0]);
            // Control characters come only from their own keys.
            if (c >= 0x20 && c != 0x7F) keys += code;
        }
        i += length;
    }
    return keys;
}
