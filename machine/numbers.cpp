// Numbers as text and text as numbers, trimming text, and the conversions of
// fractions to whole numbers.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "machine/console.h"

std::string NumberText(int32_t number) {
    // Widen first: the magnitude of -2147483648 does not fit in 32 bits.
    const int64_t wide = number;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    return (wide < 0 ? "-" : " ") + digits;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

double ParseNumber(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string whole, fraction;
    while (i < n && IsDigit(text[i])) whole += text[i++];
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) fraction += text[i++];
    }
    if (whole.empty() && fraction.empty()) return 0;

    // The exponent counts only when digits follow the letter (and its sign);
    // otherwise the number ends before the letter.  Its value is held within
    // a bound far beyond any double so that a long run of digits cannot
    // overflow.
    constexpr int64_t ExponentBound = 100000;
    int64_t exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) {
                if (exponent < ExponentBound) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (expNegative) exponent = -exponent;
        }
    }

    // A clean copy in the one form the standard converter is given; it does
    // not depend on the locale.
    std::string clean = (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction) +
                        "e" + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the position of the
        // first significant digit.
        const size_t lead = whole.find_first_not_of('0');
        int64_t magnitude;
        if (lead != std::string::npos) {
            magnitude = static_cast<int64_t>(whole.size() - lead) + exponent;
        } else {
            const size_t fracLead = fraction.find_first_not_of('0');
            magnitude = fracLead == std::string::npos ? INT64_MIN
                                                      : exponent - static_cast<int64_t>(fracLead);
        }
        value = magnitude > 0 ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    // No negative zero: "-0" reads as plain 0.
    return negative && value != 0 ? -value : value;
}

int16_t RoundToInt16(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    if (r <= -32768.0) return INT16_MIN;
    if (r >= 32767.0) return INT16_MAX;
    return static_cast<int16_t>(r);
}

int32_t RoundToInt32(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    if (r <= -2147483648.0) return INT32_MIN;
    if (r >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

double IntegerPart(double value) {
    return std::floor(value);
}
