// The display format of the results, and integers as text.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/NumberText.h"

namespace {

struct DisplayRow {
    const char* name;
    long double value;
    int digits;
    char separator;
    std::string expected;
};

const DisplayRow kDisplayRows[] = {
    // The documented examples and the worked results of the solver.
    {"BisectedTotal", 0.53955078125L, 8, '.', "0.53955078"},
    {"SkippedTotal", 262144.0L, 8, '.', "262144"},
    {"SmallestFixed", 0.0001L, 8, '.', "0.0001"},
    {"BelowFixed", 0.00009L, 8, '.', "9E-5"},
    {"AboveFixed", 123456789.0L, 8, '.', "1.2345679E8"},
    {"HalfRoundsAway", 12345678.5L, 8, '.', "12345679"},
    {"CarryIntoNewDigit", 99999999.5L, 8, '.', "1E8"},
    {"Zero", 0.0L, 8, '.', "0"},
    {"NegativeZero", -0.0L, 8, '.', "0"},
    {"TotalWithFraction", 15.15625L, 8, '.', "15.15625"},
    {"HalvedTotal", 131072.0L, 8, '.', "131072"},
    // Boundaries and signs.
    {"Negative", -0.5L, 8, '.', "-0.5"},
    {"NegativeScientific", -0.00009L, 8, '.', "-9E-5"},
    {"LargestFixed", 99999999.0L, 8, '.', "99999999"},
    {"HundredMillion", 100000000.0L, 8, '.', "1E8"},
    {"FixedWithLeadingZeros", 0.00099999999L, 8, '.', "0.00099999999"},
    {"OneThird", 1.0L / 3.0L, 8, '.', "0.33333333"},
    {"TinyScientific", 1e-300L, 8, '.', "1E-300"},
    {"HugeScientific", 1e300L, 8, '.', "1E300"},
    {"IntegerPadding", 12000000.0L, 8, '.', "12000000"},
    // The 18-digit first step: 0.12345678499999999999 has the 18 digits
    // 123456785000000000, so the second step rounds up.
    {"TwoStepRounding", 0.12345678499999999999L, 8, '.', "0.12345679"},
    // A comma separator.
    {"CommaFixed", 0.53955078125L, 8, ',', "0,53955078"},
    {"CommaScientific", 123456789.0L, 8, ',', "1,2345679E8"},
    {"CommaWholeNumber", 262144.0L, 8, ',', "262144"},
    {"CommaNoDigitsAfter", 0.00009L, 8, ',', "9E-5"},
    // 21 digits show the stored extended value itself.
    {"TwentyOneDigitsTenth", 0.1L, 21, '.', "0.100000000000000000001"},
    {"TwentyOneDigitsInput", 0.15L, 21, '.', "0.150000000000000000005"},
    {"TwentyOneDigitsExact", 0.53955078125L, 21, '.', "0.53955078125"},
    {"TwentyOneDigitsWhole", 262144.0L, 21, '.', "262144"},
    {"TwentyOneDigitsThird", 1.0L / 3.0L, 21, '.', "0.333333333333333333342"},
    {"TwentyOneDigitsScientific", 1e-300L, 21, '.', "9.99999999999999999965E-301"},
};

class DisplayTest : public ::testing::TestWithParam<DisplayRow> {};

TEST_P(DisplayTest, WritesGeneralFormat) {
    const DisplayRow& row = GetParam();
    EXPECT_EQ(platform::FormatGeneral(row.value, row.digits, row.separator), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, DisplayTest, ::testing::ValuesIn(kDisplayRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExtendedToTextTest, UsesEightDigitsAndTheCurrentSeparator) {
    platform::SetDecimalSeparator(',');
    EXPECT_EQ(platform::ExtendedToText(0.53955078125L), "0,53955078");
    platform::SetDecimalSeparator('.');
    EXPECT_EQ(platform::ExtendedToText(0.53955078125L), "0.53955078");
}

TEST(ExtendedToTextTest, NonFiniteValuesHaveNames) {
    EXPECT_EQ(platform::FormatGeneral(HUGE_VALL, 8, '.'), "INF");
    EXPECT_EQ(platform::FormatGeneral(-HUGE_VALL, 8, '.'), "-INF");
    EXPECT_EQ(platform::FormatGeneral(std::nanl(""), 8, '.'), "NAN");
}

// Every extended value written with 21 digits reads back as itself under a
// correctly rounded reader.
TEST(ExtendedToTextTest, TwentyOneDigitsRoundTrip) {
    long double v = 1.0L / 7.0L;
    for (int i = 0; i < 2000; ++i) {
        const std::string text = platform::FormatGeneral(v, 21, '.');
        EXPECT_EQ(std::strtold(text.c_str(), nullptr), v) << text;
        v = v * 1.37L + 0.001L;
        if (v > 1e30L) v = v * 1e-45L;
    }
}

TEST(IntToTextTest, PlainDecimal) {
    EXPECT_EQ(platform::IntToText(0), "0");
    EXPECT_EQ(platform::IntToText(23), "23");
    EXPECT_EQ(platform::IntToText(-5), "-5");
    EXPECT_EQ(platform::IntToText(INT32_MAX), "2147483647");
    EXPECT_EQ(platform::IntToText(INT32_MIN), "-2147483648");
}

}  // namespace
