/*
 * Tests ReadWholeNumber, which reads decimal text into an optional 32-bit unsigned value, and
 * FormatZeroPadded, which pads a number with zeros to a minimum width.
 */
#include "numbers.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

TEST(ReadWholeNumber, AcceptsDigitsWithSpacesAroundThemOnly) {
    // Only plain spaces may surround the digits, and leading zeros are fine. A tab, a sign, a
    // decimal point, an exponent, a hex prefix or an inner space gives nothing. 4294967295 is the
    // largest 32-bit value, and one more overflows to nothing.
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"7", 7u},       {"07", 7u},        {" 7", 7u},         {"7 ", 7u},
        {"  12  ", 12u}, {"255", 255u},     {"4294967295", 4294967295u},
        {"", std::nullopt},      {"  ", std::nullopt},     {"a", std::nullopt},
        {"7a", std::nullopt},    {"-1", std::nullopt},     {"+1", std::nullopt},
        {"1.5", std::nullopt},   {"1e3", std::nullopt},    {"&H10", std::nullopt},
        {"1 2", std::nullopt},   {"\t7", std::nullopt},    {"4294967296", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ReadWholeNumber(text), expected) << '"' << text << '"';
}

TEST(FormatZeroPadded, PadsUpToThePatternAndKeepsLongerNumbersWhole) {
    EXPECT_EQ(FormatZeroPadded(0, 2), "00");
    EXPECT_EQ(FormatZeroPadded(7, 2), "07");
    EXPECT_EQ(FormatZeroPadded(42, 2), "42");
    // The width is a minimum: 100 in two places keeps all three digits.
    EXPECT_EQ(FormatZeroPadded(100, 2), "100");
    EXPECT_EQ(FormatZeroPadded(5, 3), "005");
    EXPECT_EQ(FormatZeroPadded(1000, 3), "1000");
}

}  // namespace
}  // namespace lux
