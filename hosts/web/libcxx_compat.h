// Included ahead of every file of the browser build: the C++20 library
// pieces that the C++ library of Debian's emscripten (3.1.6, libc++ 13) still
// lacks and the program uses, given the meaning the native build's library
// gives them.
#pragma once

#include <bit>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
    To to;
    memcpy(&to, &from, sizeof(To));
    return to;
}
#endif

// Decimal text to a double, as the native library does it: through strtod in
// the C locale (the only locale the browser build has), out of range where
// strtod reports it, the value left alone then.  Only the plain decimal forms
// are given to it here, so strtod's extras (hexadecimal, "inf") do not arise.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

#if _LIBCPP_VERSION < 14000
namespace ranges {

// ranges::fill over a whole range (the only form the program uses).
struct FillRange {
    template <class Range, class T>
    auto operator()(Range&& range, const T& value) const {
        auto it = std::begin(range);
        for (; it != std::end(range); ++it) *it = value;
        return it;
    }
};
inline constexpr FillRange fill{};

}  // namespace ranges
#endif

}  // namespace std
