// Reading x values: accepted forms, rejected forms and the error message.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Errors.h"
#include "platform/FloatCheck.h"
#include "platform/NumberText.h"

namespace {

struct AcceptedText {
    const char* name;
    std::string text;
    char separator;
    long double expected;
};

// Expected values are the compiler's correctly rounded literals.
const AcceptedText kAccepted[] = {
    {"ExponentForm", "1e-1", '.', 0.1L},
    {"SpacesAround", "  0.15   ", '.', 0.15L},
    {"PlainFraction", "0.75", '.', 0.75L},
    {"PlusSign", "+7", '.', 7.0L},
    {"MinusSign", "-0.2", '.', -0.2L},
    {"UpperCaseExponentWithSign", "2.5E+3", '.', 2500.0L},
    {"NoIntegerPart", ".5", '.', 0.5L},
    {"NoFractionDigits", "5.", '.', 5.0L},
    {"CommaSeparator", "0,15", ',', 0.15L},
    {"CommaSeparatorExponent", "1,5e-3", ',', 0.0015L},
    {"UnderflowReadsZero", "1e-4999", '.', 0.0L},
    {"LoneSeparator", ".", '.', 0.0L},
    {"SignedLoneSeparator", "-.", '.', -0.0L},
    {"LoneSeparatorWithSpaces", "  ,  ", ',', 0.0L},
    {"ExponentMarkWithoutDigits", "1e", '.', 1.0L},
    {"ExponentSignWithoutDigits", "1e-", '.', 1.0L},
    {"ExponentOf500", "1e500", '.', 1e500L},
    {"ExponentLeadingZeros", "1e0000000000000000000000001", '.', 10.0L},
    {"NineteenDigits", "1234567890123456789", '.', 1234567890123456789.0L},
    {"NineteenDigitsScaled", "0.1234567890123456789e-5", '.', 0.1234567890123456789e-5L},
    {"LeadingZerosNotSignificant", "0000.000000000000000000001234567890123456789", '.',
     0.000000000000000000001234567890123456789L},
};

class AcceptedTextTest : public ::testing::TestWithParam<AcceptedText> {};

TEST_P(AcceptedTextTest, ReadsTheNearestValue) {
    const AcceptedText& row = GetParam();
    const long double value = platform::ReadExtended(row.text, row.separator);
    EXPECT_EQ(value, row.expected) << row.text;
    EXPECT_EQ(std::signbit(value), std::signbit(row.expected)) << row.text;
    EXPECT_EQ(platform::fp::RaisedFlags(), 0) << "flags left raised by " << row.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, AcceptedTextTest, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

struct RejectedText {
    const char* name;
    std::string text;
    char separator;
};

const RejectedText kRejected[] = {
    {"Letters", "abc", '.'},
    {"Empty", "", '.'},
    {"OnlySpaces", "   ", '.'},
    {"CommaUnderPoint", "0,15", '.'},
    {"PointUnderComma", "0.15", ','},
    {"LeadingTab", "\t0.15", '.'},
    {"TrailingTab", "0.15\t", '.'},
    {"Overflow", "1e4999", '.'},
    {"OverflowByMantissa", "2e4932", '.'},
    {"ExponentDigitLeftOver", "1e5000", '.'},
    {"SpaceAfterSign", "- 5", '.'},
    {"SignOnly", "+", '.'},
    {"ExponentOnly", "e5", '.'},
    {"TwoSeparators", "1.5.", '.'},
    {"TrailingGarbage", "0.15 x", '.'},
    {"SpaceInsideExponent", "1e 5", '.'},
    {"TwoSigns", "+-1", '.'},
    {"HexNotRead", "$10", '.'},
    {"NotANumberWord", "nan", '.'},
    {"InfinityWord", "inf", '.'},
};

class RejectedTextTest : public ::testing::TestWithParam<RejectedText> {};

TEST_P(RejectedTextTest, RaisesConversionErrorWithWholeText) {
    const RejectedText& row = GetParam();
    try {
        platform::ReadExtended(row.text, row.separator);
        FAIL() << "accepted '" << row.text << "'";
    } catch (const platform::ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + row.text + "' is not a valid floating point value");
    }
    EXPECT_EQ(platform::fp::RaisedFlags(), 0) << "flags left raised by " << row.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, RejectedTextTest, ::testing::ValuesIn(kRejected),
                         [](const auto& info) { return std::string(info.param.name); });

// Beyond the exact powers of ten the digits are scaled by the nearest extended
// power, so the result may be a unit or two from the nearest value.
TEST(TextToExtendedTest, FarExponentsLandNextToTheNearestValue) {
    const struct {
        const char* text;
        long double nearest;
    } rows[] = {
        {"1.18e4932", 1.18e4932L},         {"1e-4940", 1e-4940L},     {"3.3e-4950", 3.3e-4950L},
        {"123456789e300", 123456789e300L}, {"0.5e-4000", 0.5e-4000L},
    };
    for (const auto& row : rows) {
        const long double value = platform::ReadExtended(row.text, '.');
        const long double below = std::nextafter(std::nextafter(row.nearest, 0.0L), 0.0L);
        const long double above = std::nextafter(std::nextafter(row.nearest, HUGE_VALL), HUGE_VALL);
        EXPECT_TRUE(value >= below && value <= above) << row.text;
    }
    EXPECT_EQ(platform::fp::RaisedFlags(), 0);
}

TEST(TextToExtendedTest, UsesTheCurrentSeparator) {
    platform::SetDecimalSeparator(',');
    EXPECT_EQ(platform::TextToExtended("0,15"), 0.15L);
    EXPECT_THROW(platform::TextToExtended("0.15"), platform::ConvertError);
    platform::SetDecimalSeparator('.');
    EXPECT_EQ(platform::TextToExtended("0.15"), 0.15L);
    EXPECT_THROW(platform::TextToExtended("0,15"), platform::ConvertError);
}

TEST(TextToExtendedTest, EmptyTextMessageHasNothingBetweenApostrophes) {
    try {
        platform::ReadExtended("", '.');
        FAIL();
    } catch (const platform::RuntimeError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
    }
}

}  // namespace
