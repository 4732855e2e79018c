// The incomplete beta evaluator: exact end points, the branch test, the
// values the searches depend on, and the errors of a zero shape parameter.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "numerics/BetaUnit.h"
#include "platform/Errors.h"

namespace {

class BetaiTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::CreateForm(BetaForm); }
    void TearDown() override { platform::DestroyForms(); }

    static long double Evaluate(long double x, long double a, long double b) {
        BetaForm->X = x;
        BetaForm->A = a;
        BetaForm->B = b;
        return BetaForm->BETAI();
    }
};

TEST_F(BetaiTest, FormCreateClearsTheArgumentsAndBetaiLeavesThemAlone) {
    EXPECT_EQ(BetaForm->X, 0.0L);
    EXPECT_EQ(BetaForm->A, 0.0L);
    EXPECT_EQ(BetaForm->B, 0.0L);
    EXPECT_EQ(BetaForm->Caption(), "BetaForm");
    EXPECT_FALSE(BetaForm->Visible());
    (void)Evaluate(0.3L, 5, 7);
    EXPECT_EQ(BetaForm->X, 0.3L);
    EXPECT_EQ(BetaForm->A, 5.0L);
    EXPECT_EQ(BetaForm->B, 7.0L);
}

struct BetaiCase {
    std::string name;
    long double x, a, b;
    long double expected;
    long double tolerance;
};

class BetaiValues : public BetaiTest, public ::testing::WithParamInterface<BetaiCase> {};

TEST_P(BetaiValues, MatchReference) {
    const BetaiCase& c = GetParam();
    const long double v = Evaluate(c.x, c.a, c.b);
    if (c.tolerance == 0) {
        EXPECT_EQ(v, c.expected);
    } else {
        EXPECT_NEAR(v, c.expected, c.tolerance);
    }
}

const long double kBelowHalf = std::nextafter(0.5L, 0.0L);

// References: the same formula at 60 digits, or in 64-bit binary arithmetic
// where the rounding decides (tests/reference/beta_reference.py); the end
// points are exact by construction of the front factor.
INSTANTIATE_TEST_SUITE_P(
    References, BetaiValues,
    ::testing::Values(
        BetaiCase{"ZeroGivesExactlyZero", 0.0L, 2, 3, 0.0L, 0},
        BetaiCase{"OneGivesExactlyOne", 1.0L, 2, 3, 1.0L, 0},
        BetaiCase{"ZeroWithTinyShapes", 0.0L, 1e-30L, 1e-30L, 0.0L, 0},
        BetaiCase{"OneWithTinyShapes", 1.0L, 1e-30L, 1e-30L, 1.0L, 0},
        // The true value is 0.2103046173; the series error shows at 1e-9.
        BetaiCase{"ThreeTenthsFiveSeven", 0.3L, 5, 7, 0.21030461807064001850L, 1e-17L},
        BetaiCase{"OneTenthTwoThree", 0.1L, 2, 3, 0.052300000001730786734L, 1e-17L},
        BetaiCase{"NineTenthsHalfHalf", 0.9L, 0.5L, 0.5L, 0.79516723543570263022L, 1e-17L},
        BetaiCase{"NearOneSmallB", 0.999L, 30, 0.2L, 0.46389281022390177844L, 1e-16L},
        // Not exactly one half: the log-gamma series error.
        BetaiCase{"HalfWithFiveEighths", 0.5L, 0.625L, 0.625L, 0.50000001373348687749L, 1e-17L},
        BetaiCase{"HalfWithOneOne", 0.5L, 1, 1, 0.50000000000495804944L, 1e-18L},
        // 0.5 is the switch point for A = B: the complement branch is taken.
        BetaiCase{"HalfWithHundredHundred", 0.5L, 100, 100, 0.49999994756107102827L, 1e-16L},
        BetaiCase{"JustBelowHalfWithHundredHundred", kBelowHalf, 100, 100, 0.50000005243892896794L,
                  1e-16L}),
    [](const auto& info) { return info.param.name; });

TEST_F(BetaiTest, StepsAtTheSwitchPointBecauseTheTestIsStrict) {
    // Just below the switch point the direct branch runs, at it the
    // complement: the value steps down although x went up.
    EXPECT_GT(Evaluate(kBelowHalf, 100, 100), Evaluate(0.5L, 100, 100));
    EXPECT_GT(Evaluate(0.5L, 0.625L, 0.625L), 0.5L + 1e-8L);
    // A mean fraction just above one half at the total 1.25: the direct branch.
    EXPECT_LT(Evaluate(0.5L, 0.625L + 1e-15L, 0.625L - 1e-15L), 0.5L - 1e-8L);
}

struct ErrorCase {
    std::string name;
    long double x, a, b;
    std::string message;
};

class BetaiErrors : public BetaiTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(BetaiErrors, RaiseTheRuntimeError) {
    const ErrorCase& c = GetParam();
    try {
        (void)Evaluate(c.x, c.a, c.b);
        FAIL() << "no error raised";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZeroShapes, BetaiErrors,
    ::testing::Values(
        ErrorCase{"ZeroAInsideIsDivisionByZero", 0.1L, 0, 3, "Floating point division by zero"},
        ErrorCase{"ZeroAAtZeroIsZeroOverZero", 0.0L, 0, 3, "Invalid floating point operation"},
        ErrorCase{"ZeroBAtOneIsZeroOverZero", 1.0L, 2, 0, "Invalid floating point operation"},
        ErrorCase{"ShapesAtTwoToMinus66", 0.5L, std::ldexp(1.0L, -66), std::ldexp(1.0L, -66),
                  "Invalid floating point operation"},
        ErrorCase{"ShapeAtTwoToMinus1002", 0.3L, std::ldexp(1.0L, -1002), 1,
                  "Invalid floating point operation"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BetaiTest, ZeroAInTheComplementBranchGivesAValue) {
    // X >= 1/(B + 2) takes the second branch, where A = 0 is harmless.
    const long double v = Evaluate(0.5L, 0, 3);
    EXPECT_TRUE(std::isfinite(v));
}

TEST_F(BetaiTest, ExceptionFlagsLeftByOtherCodeAreNotReported) {
    volatile long double zero = 0;
    volatile long double junk = zero / zero;  // leaves the invalid flag raised
    (void)junk;
    EXPECT_NEAR(Evaluate(0.3L, 5, 7), 0.21030461807064001850L, 1e-17L);
}

}  // namespace
