// The display format of the results, and integers as text.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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

// The significant digits of a written value, and the value they denote.
struct Written {
    std::string digits;
    long double value = 0;
};

Written Read(const std::string& text) {
    Written w;
    for (const char c : text.substr(0, text.find_first_of("eE"))) {
        if (c >= '0' && c <= '9' && !(w.digits.empty() && c == '0')) w.digits.push_back(c);
    }
    while (!w.digits.empty() && w.digits.back() == '0') w.digits.pop_back();
    w.value = std::strtold(text.c_str(), nullptr);
    return w;
}

// Values held in a double, written with 18 to 21 digits (the first step of
// every shorter form), have the digits and magnitude of the C library's
// exact conversion: random doubles over the whole range, and exact halfway
// cases (an odd multiple of 2^-20 has 20 decimals, so about 100001 / 2^20
// has 19 significant digits ending in 5), which must round to even.
TEST(ExtendedToTextTest, DoublesHaveTheDigitsOfTheLibraryConversion) {
    std::mt19937_64 random(20261218);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random() & ~(std::uint64_t{1} << 63);
        const double v = std::bit_cast<double>(bits);
        if (std::isfinite(v) && v > 0) values.push_back(v);
    }
    for (int n = 100001; n < 100201; n += 2) values.push_back(std::ldexp(n, -20));
    for (int n = 1000001; n < 1000201; n += 2) values.push_back(std::ldexp(n, -20));
    int halfway = 0;
    for (const double v : values) {
        for (int digits = 18; digits <= platform::kMostDigits; ++digits) {
            char buffer[80];
            std::snprintf(buffer, sizeof buffer, "%.*Le", digits - 1, static_cast<long double>(v));
            char longer[80];
            std::snprintf(longer, sizeof longer, "%.*Le", digits, static_cast<long double>(v));
            if (std::string(longer).find("5e") == static_cast<std::size_t>(digits) + 1) ++halfway;
            const Written expected = Read(buffer);
            const Written got = Read(platform::FormatGeneral(v, digits, '.'));
            ASSERT_EQ(got.digits, expected.digits) << buffer;
            ASSERT_EQ(got.value, expected.value) << buffer;
        }
    }
    EXPECT_GT(halfway, 50);  // the halfway cases were reached
}

TEST(IntToTextTest, PlainDecimal) {
    EXPECT_EQ(platform::IntToText(0), "0");
    EXPECT_EQ(platform::IntToText(23), "23");
    EXPECT_EQ(platform::IntToText(-5), "-5");
    EXPECT_EQ(platform::IntToText(INT32_MAX), "2147483647");
    EXPECT_EQ(platform::IntToText(INT32_MIN), "-2147483648");
}

}  // namespace
