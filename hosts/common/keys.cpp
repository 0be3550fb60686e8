/*
 * Walks typed UTF-8 one sequence at a time, keeping only sequences that convert to a single
 * printable code page 437 byte.
 */
#include "hosts/common/keys.h"

#include "machine/cp437.h"

std::string TextInputToKeys(const std::string& utf8) {
    std::string keys;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        std::string code;
        // A sequence that converts to no byte or to several is dropped.
        if (Utf8ToCp437(utf8.substr(i, length), code) && code.size() == 1) {
            const auto c = static_cast<unsigned char>(code[0]);
            // Control characters come only from their own keys.
            if (c >= 0x20 && c != 0x7F) keys += code;
        }
        i += length;
    }
    return keys;
}
