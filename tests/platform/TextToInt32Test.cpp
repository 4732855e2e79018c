// Reading the percentage boxes: a 32-bit integer or nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/NumberText.h"

namespace {

// Runs one table of texts through two readers: TextToInt32, which gives a number or nothing, and
// SpinEditValue, which puts the caller's minimum in place of nothing. Both are held to the same
// expected value in each row, so they must agree on what is readable. A separate test then varies
// the minimum to show that it is a fallback, not a lower bound.
struct IntegerText {
    // Becomes part of the test's name, so GoogleTest needs it unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected;
};

// The limit applies to the magnitude before the sign: -2147483648 fits 32 bits but is declined,
// because 2147483648 exceeds 2147483647.
const IntegerText kIntegerTexts[] = {
    {"Plain", "15", 15},
    {"PlusSign", "+7", 7},
    {"MinusSign", "-3", -3},
    {"LeadingSpaces", "   42", 42},
    {"LeadingZeros", "007", 7},
    {"Hex", "$1F", 31},
    {"HexLowerCase", "$ff", 255},
    {"SignedHex", "-$10", -16},
    {"Largest", "2147483647", 2147483647},
    {"LargestHex", "$7FFFFFFF", 2147483647},
    {"NegativeLargest", "-2147483647", -2147483647},
    {"Empty", "", std::nullopt},
    {"Fraction", "5.5", std::nullopt},
    {"TrailingSpace", "42 ", std::nullopt},
    {"LeadingTab", "\t5", std::nullopt},
    {"SignOnly", "+", std::nullopt},
    {"DollarOnly", "$", std::nullopt},
    {"HexDigitsWithoutDollar", "1F", std::nullopt},
    {"CStyleHex", "0x10", std::nullopt},
    {"SpaceAfterSign", "- 3", std::nullopt},
    {"JustAboveLargest", "2147483648", std::nullopt},
    {"MagnitudeOfSmallest", "-2147483648", std::nullopt},
    {"HexAboveLargest", "$80000000", std::nullopt},
    {"FarTooLong", "99999999999999999999999", std::nullopt},
    {"Exponent", "1e2", std::nullopt},
};

class IntegerTextTest : public ::testing::TestWithParam<IntegerText> {};

TEST_P(IntegerTextTest, ReadsOrDeclines) {
    const IntegerText& row = GetParam();
    EXPECT_EQ(platform::TextToInt32(row.text), row.expected) << "'" << row.text << "'";
    // No row expects 1, so a fallback cannot pass for a value that was read.
    EXPECT_EQ(platform::SpinEditValue(row.text, 1), row.expected.value_or(1))
        << "'" << row.text << "'";
}

INSTANTIATE_TEST_SUITE_P(Texts, IntegerTextTest, ::testing::ValuesIn(kIntegerTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpinEditValueTest, UnreadableTextGivesTheGivenMinimumAndNoRangeIsApplied) {
    EXPECT_EQ(platform::SpinEditValue("abc", 1), 1);
    EXPECT_EQ(platform::SpinEditValue("abc", 3), 3);
    EXPECT_EQ(platform::SpinEditValue("150", 1), 150);
    EXPECT_EQ(platform::SpinEditValue("0", 1), 0);
}

}  // namespace
