// libFuzzer target: the text-to-number rule.  Whatever the text, the value is
// a number (never NaN) that both integer conversions accept; leading spaces,
// and anything after a character that cannot continue the number, change
// nothing; a text that does not start like a number reads as 0; a leading
// minus sign negates; and every 32-bit number in its written form reads back
// as itself, whatever follows it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "machine/console.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool StartsLikeANumber(const std::string& text) {
    const size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    return std::strchr("+-.0123456789", text[i]) != nullptr && text[i] != '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(data, data + size);
    const double value = ParseNumber(text);
    FUZZ_CHECK(!std::isnan(value));
    (void)RoundToInt16(value);
    (void)RoundToInt32(value);
    (void)IntegerPart(value);

    FUZZ_CHECK(ParseNumber("   " + text) == value);
    FUZZ_CHECK(ParseNumber(text + "x") == value);
    if (text.find_first_not_of(' ') != std::string::npos) {
        FUZZ_CHECK(ParseNumber(text + " 9") == value);
    }
    if (!StartsLikeANumber(text)) FUZZ_CHECK(value == 0);
    if (!text.empty() && text[0] != ' ' && text[0] != '+' && text[0] != '-') {
        FUZZ_CHECK(ParseNumber("-" + text) == -value);
    }

    if (size >= 4) {
        int32_t n = 0;
        std::memcpy(&n, data, sizeof n);
        const std::string written = NumberText(n) + " ";
        FUZZ_CHECK(ParseNumber(written) == static_cast<double>(n));
        FUZZ_CHECK(ParseNumber(written + text.substr(4)) == static_cast<double>(n));
        FUZZ_CHECK(RoundToInt32(ParseNumber(written)) == n);
        const auto small = static_cast<int16_t>(n);
        FUZZ_CHECK(RoundToInt16(ParseNumber(NumberText(small) + " ")) == small);
    }
    return 0;
}
