/*
 * Checks that TextInputToKeys turns UTF-8 text into one code page 437 byte for each character that
 * page can show. Characters outside it, characters whose page glyph sits on a control byte,
 * control characters, and malformed UTF-8 are dropped without losing their neighbours.
 */
#include "hosts/common/keys.h"

#include <gtest/gtest.h>

namespace {

TEST(Keys, TextInputBecomesOneKeyPerCodePage437Character) {
    struct TextCase {
        const char* name;
        std::string utf8;
        std::string keys;
    };
    // Literals are split where a plain letter follows a hex escape, because a C++ hex escape would
    // otherwise take that letter as another digit.
    const TextCase cases[] = {
        {"digit", "3", "3"},
        {"upper case as typed", "S", "S"},
        {"lower case as typed", "s", "s"},
        {"space", " ", " "},
        {"punctuation", "*>", "*>"},
        {"e acute", "\xC3\xA9", "\x82"},
        {"pound sign", "\xC2\xA3", "\x9C"},
        {"German sharp s", "\xC3\x9F", "\xE1"},
        {"several characters in one event",
         "a\xC3\xBC"
         "b",
         "a\x81"
         "b"},
        {"outside code page 437 dropped", "\xE2\x82\xAC", ""},
        {"kept around a dropped character", "x\xE2\x82\xACy", "xy"},
        {"emoji dropped", "\xF0\x9F\x98\x80", ""},
        {"symbols of the control codes are not control keys", "\xE2\x99\xA5", ""},
        {"house symbol is not Delete", "\xE2\x8C\x82", ""},
        {"control character dropped", "\x03", ""},
        {"stray continuation byte dropped",
         "\x80"
         "a",
         "a"},
        {"cut-short sequence dropped", "a\xC3", "a"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(TextInputToKeys(c.utf8), c.keys) << c.name;
}

}  // namespace
