// ln Γ: the three branches, the series' own error near 1 and 2, and where the
// reflection formula can and cannot be evaluated.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "numerics/BetaUnit.h"
#include "platform/Errors.h"

namespace {

struct LogGammaCase {
    std::string name;
    long double x;
    long double expected;  // the series/reflection formula at 60 digits (mpmath)
    long double tolerance;
};

class LogGammaValues : public ::testing::TestWithParam<LogGammaCase> {};

TEST_P(LogGammaValues, MatchesTheFormulaEvaluatedInHighPrecision) {
    const LogGammaCase& c = GetParam();
    EXPECT_NEAR(LogGamma(c.x), c.expected, c.tolerance);
}

// References from tests/reference/beta_reference.py. The series leaves an
// error of about 1e-10, so at 1 and 2 the result is not 0: a test against the
// true ln Γ would pass a wrong constant or a wrong evaluation order.
INSTANTIATE_TEST_SUITE_P(
    Branches, LogGammaValues,
    ::testing::Values(
        LogGammaCase{"SeriesAtOne", 1.0L, -3.4136213754492914788e-11L, 1e-19L},
        LogGammaCase{"SeriesAtTwo", 2.0L, -7.8188526391711030362e-11L, 1e-19L},
        LogGammaCase{"SeriesAtOneAndAHalf", 1.5L, -0.12078223769254132666L, 1e-18L},
        LogGammaCase{"SeriesAtTen", 10.0L, 12.801827479880080404L, 1e-17L},
        LogGammaCase{"SeriesAtHundredThousand", 100000.0L, 1051287.7089736569023L, 1e-12L},
        LogGammaCase{"ReflectionAtOneHalf", 0.5L, 0.57236494298199619139L, 1e-18L},
        // About -ln x. The sine is taken just below pi, where the processor's
        // sine carries a relative error of about 1e-11 from its own pi.
        LogGammaCase{"ReflectionAtOneBillionth", 1e-9L, 20.723265836459274999L, 1e-9L},
        // 1 - 2^-64 is still below 1, so the sine stays positive; the
        // processor's sine differs from the exact one in the last digits here.
        LogGammaCase{"ReflectionAtTwoToMinus64", std::ldexp(1.0L, -64), 44.4L, 0.05L}),
    [](const auto& info) { return info.param.name; });

TEST(LogGamma, ZeroIsExactlyZero) {
    EXPECT_EQ(LogGamma(0.0L), 0.0L);
    EXPECT_FALSE(std::signbit(LogGamma(0.0L)));
}

struct FailingCase {
    std::string name;
    long double x;
};

class LogGammaFailures : public ::testing::TestWithParam<FailingCase> {};

// From 2^-65 down, 1 - x rounds to 1, pi(1 - x) lies just above pi and its
// sine is negative: the logarithm is an invalid operation. A NaN is an
// invalid operand.
TEST_P(LogGammaFailures, RaiseInvalidOperation) {
    try {
        (void)LogGamma(GetParam().x);
        FAIL() << "no error raised";
    } catch (const platform::InvalidOpError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

INSTANTIATE_TEST_SUITE_P(BelowTwoToMinus65, LogGammaFailures,
                         ::testing::Values(FailingCase{"TwoToMinus65", std::ldexp(1.0L, -65)},
                                           FailingCase{"TenToMinus20", 1e-20L},
                                           FailingCase{"TwoToMinus1002", std::ldexp(1.0L, -1002)},
                                           // Would otherwise reflect into itself without end.
                                           FailingCase{"NotANumber", std::nanl("")}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
