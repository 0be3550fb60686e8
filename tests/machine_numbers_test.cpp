// Number text, number parsing and the fraction-to-integer conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "machine/console.h"

// The first character is a sign cell, a space for zero and positive numbers and '-' for negative
// ones, and no space follows the digits. INT32_MIN is included because its magnitude does not fit
// in an int32, yet it must still print all ten digits.
TEST(MachineNumbersNumberText, SignCellThenDigits) {
    const struct {
        int32_t number;
        const char* text;
    } cases[] = {
        {0, " 0"},
        {415, " 415"},
        {-7, "-7"},
        {-1, "-1"},
        {-32768, "-32768"},
        {32767, " 32767"},
        {INT32_MIN, "-2147483648"},
        {INT32_MAX, " 2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.number), c.text) << c.number;
}

// Only spaces are skipped first, so a leading tab yields 0. Then come an optional sign, digits
// with an optional point, and an optional exponent letter E, e, D or d. An exponent letter with no
// digits after it ends the number before the letter, and text with no digits at all reads as 0.
// For example, "2d-2" gives 2 × 10^-2 = 0.02, and "1E-400" underflows to 0.
TEST(MachineNumbersParseNumber, ReadsTheNumberAtTheStart) {
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {" 415 ", 415}, {"", 0},         {"abc", 0},      {"-7", -7},      {"+3", 3},
        {".5", 0.5},    {"-.25", -0.25}, {"1.5E3", 1500}, {"1.5e3", 1500}, {"2D2", 200},
        {"2d-2", 0.02}, {"1E", 1},  // no digits after the letter: the number ends before it
        {"1E+", 1},     {"1Ex", 1},      {"  42abc", 42}, {"1E30", 1e30},  {"-1E30", -1e30},
        {"12 34", 12},                                                    // a space ends the number
        {"-", 0},       {".", 0},        {"+.", 0},       {"\t5", 0},     // only spaces are skipped
        {"-0", 0},      {"007", 7},      {"3.", 3},       {"1E-400", 0},  // below the smallest
                                                                          // double
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
    // EXPECT_DOUBLE_EQ counts -0.0 as equal to 0, so the sign bit is checked separately: "-0" must
    // give a positive zero.
    EXPECT_FALSE(std::signbit(ParseNumber("-0")));
}

// Values beyond the double range become an infinity of the right sign instead of failing: 600
// nines is far above about 1.8e308.
TEST(MachineNumbersParseNumber, HugeInputsStayDefined) {
    EXPECT_TRUE(std::isinf(ParseNumber(std::string(600, '9'))));
    EXPECT_GT(ParseNumber(std::string(600, '9')), 0);
    EXPECT_TRUE(std::isinf(ParseNumber("-1E999")));
    EXPECT_LT(ParseNumber("-1E999"), 0);
    // An exponent far too long to hold in any integer.
    EXPECT_TRUE(std::isinf(ParseNumber("1E" + std::string(600, '9'))));
    // A huge negative exponent underflows to zero. A zero mantissa with a huge exponent also stays
    // 0, where 0 times infinity would give NaN.
    EXPECT_EQ(ParseNumber("1E-" + std::string(600, '9')), 0);
    EXPECT_EQ(ParseNumber("0E" + std::string(600, '9')), 0);
    // Many digits that still make an ordinary number.
    EXPECT_DOUBLE_EQ(ParseNumber("0." + std::string(600, '0') + "1E601"), 1);
    // 600 digits handled as a huge number then fed to the integer conversions.
    EXPECT_EQ(RoundToInt32(ParseNumber(std::string(600, '9'))), INT32_MAX);
}

// The trailing space matches the one a printed number is followed by, so parsing must stop at it.
TEST(MachineNumbersParseNumber, ReadsBackWhatWriteFormsProduce) {
    for (int32_t n : {0, 415, -5, -32768, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(ParseNumber(NumberText(n) + " "), static_cast<double>(n)) << n;
    }
}

// Halves round to the even neighbour and out-of-range values saturate. For example, 32767.5 rounds
// to 32768 and is clamped to 32767, while -32768.5 rounds to the even -32768. NaN gives 0.
TEST(MachineNumbersRoundToInt, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        int16_t expected;
    } cases[] = {
        {2.5, 2},          {3.5, 4},
        {4.5, 4},          {5.5, 6},
        {-2.5, -2},        {-3.5, -4},
        {0.4, 0},          {0.6, 1},
        {-0.6, -1},        {32767.4, 32767},
        {32767.5, 32767},  {40000, 32767},
        {-40000, -32768},  {-32768.5, -32768},
        {1e300, 32767},    {-HUGE_VAL, -32768},
        {HUGE_VAL, 32767}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt16(c.value), c.expected) << c.value;
}

// 2147483646.5 lies exactly halfway, so it goes to the even 2147483646 and not to INT32_MAX.
TEST(MachineNumbersRoundToInt, ThirtyTwoBitRangeAndNaN) {
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {2.5, 2},
        {5.5, 6},
        {-2.5, -2},
        {2147483646.5, 2147483646},
        {2147483647.0, INT32_MAX},
        {3e9, INT32_MAX},
        {-3e9, INT32_MIN},
        {HUGE_VAL, INT32_MAX},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt32(c.value), c.expected) << c.value;
}

// This is a floor, not a truncation toward zero: -0.5 becomes -1.
TEST(MachineNumbersIntegerPart, LargestWholeNumberNotAbove) {
    EXPECT_EQ(IntegerPart(-0.5), -1);
    EXPECT_EQ(IntegerPart(0.999), 0);
    EXPECT_EQ(IntegerPart(7.0), 7);
    EXPECT_EQ(IntegerPart(-7.0), -7);
}
