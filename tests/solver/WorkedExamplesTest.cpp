// The calculator's worked examples, solved from end to end: the mean fraction
// and total as displayed (8 significant digits), the total exactly (every
// total the solver reaches is a bisection point of a power-of-two bracket),
// the three peaks, and how many totals each solve evaluates.

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "SolverFixture.h"
#include "platform/Errors.h"

namespace {

struct SolvedRow {
    const char* name;
    Statements in;
    const char* shownMean;  // as the calculator displays m
    long double total;      // n, exact
    std::optional<int> brack1Peak, brack2Peak, brack3Peak;
    // Totals evaluated: one FindMean and one FindQuantile each.
    std::optional<int> totals;
};

void PrintTo(const SolvedRow& row, std::ostream* os) {
    PrintTo(row.in, os);
}

// Totals evaluated = totals tried while doubling, plus one for the first
// bisection point and one per Brack3 iteration.
const SolvedRow kSolvedRows[] = {
    {"MetAtFirstTotal",
     {5, 0.15L, 15, 0.75L},
     "0.88611364",
     0.53955078125L,
     23,
     25,
     12,
     1 + 1 + 12},
    {"BisectFrom32", {5, 0.2L, 95, 0.6L}, "0.39160547", 15.15625L, 64, 25, 10, 5 + 1 + 10},
    {"BisectFrom64", {10, 0.1L, 90, 0.3L}, "0.19437005", 24.625L, 53, 26, 9, 6 + 1 + 9},
    {"BisectFrom8", {50, 0.5L, 95, 0.9L}, "0.49993986", 3.0625L, 26, 24, 7, 3 + 1 + 7},
    {"NeverMetSkipsBisection", {5, 0.5L, 95, 0.5001L}, "0.49782836", 262144, 81, 31, 0, 18},
    {"MetAt65536SkipsBisection", {5, 0.492L, 95, 0.5001L}, "0.49688742", 131072, 81, 29, 0, 17},
    {"ReverseOrderSkipsBisection", {50, 0.9L, 95, 0.5L}, "0.49772836", 262144, 33, 31, 0, 18},
    {"QuantileBelowSmallestMidpoint", {1, 0.01L, 99, 0.05L}, "0.025893047", 336, 1001, {}, {}, {}},
    {"TargetInBranchGap", {5, 0.01L, 50, 0.5L}, "0.5", 1.125L, {}, 1001, {}, {}},
};

// True when actual rounds to shown at the given number of significant digits.
::testing::AssertionResult AgreesToDigits(long double actual, const char* shown, int digits) {
    const long double expected = std::strtold(shown, nullptr);
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(expected))));
    const long double halfUnit = 0.5L * std::pow(10.0L, exponent - digits + 1);
    if (std::fabs(actual - expected) <= halfUnit) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " does not show as " << shown << " at " << digits << " digits";
}

std::string Decimal(int value) {
    return std::to_string(value);
}

class SolvedExample : public SolverTest, public ::testing::WithParamInterface<SolvedRow> {};

TEST_P(SolvedExample, GivesDisplayedResultsAndPeaks) {
    const SolvedRow& row = GetParam();
    CaptionLog brack1High(*ParamForm->Panel6, ParamForm->Brack1Count, ParamForm->Brack1Peak);
    CaptionLog brack2High(*ParamForm->Panel8, ParamForm->Brack2Count, ParamForm->Brack2Peak);
    CaptionLog brack3High(*ParamForm->Panel10, ParamForm->Brack3Count, ParamForm->Brack3Peak);

    Solve(row.in);

    EXPECT_TRUE(AgreesToDigits(ParamForm->AlphaOut, row.shownMean, 8));
    EXPECT_EQ(ParamForm->BetaOut, row.total);
    if (row.brack1Peak) {
        EXPECT_EQ(ParamForm->Brack1Peak, *row.brack1Peak);
    }
    if (row.brack2Peak) {
        EXPECT_EQ(ParamForm->Brack2Peak, *row.brack2Peak);
    }
    if (row.brack3Peak) {
        EXPECT_EQ(ParamForm->Brack3Peak, *row.brack3Peak);
    }

    // Each inner search writes its "High" cell once; the Brack3 cell is
    // written once per solve.
    if (row.totals) {
        EXPECT_EQ(brack1High.writes.size(), static_cast<std::size_t>(*row.totals));
        EXPECT_EQ(brack2High.writes.size(), static_cast<std::size_t>(*row.totals));
    }
    ASSERT_EQ(brack3High.writes.size(), 1u);
    EXPECT_EQ(ParamForm->Panel6->Caption(), Decimal(ParamForm->Brack1Peak));
    EXPECT_EQ(ParamForm->Panel8->Caption(), Decimal(ParamForm->Brack2Peak));
    EXPECT_EQ(ParamForm->Panel10->Caption(), Decimal(ParamForm->Brack3Peak));
}

// The solve keeps the lower quantile it last compared with LowerX: the one of
// the final total, or of half of it when the bisection was skipped.
TEST_P(SolvedExample, KeepsTheLowerQuantileItLastCompared) {
    const SolvedRow& row = GetParam();
    Solve(row.in);
    const long double kept = ParamForm->LowerQuantileOut;
    const bool skipped = ParamForm->TotalSearch == TotalSearchEnd::Skipped;
    const long double lastTotal = skipped ? ParamForm->BetaOut / 2 : ParamForm->BetaOut;
    EXPECT_EQ(kept, ParamForm->FindQuantile(ParamForm->AlphaOut, lastTotal,
                                            static_cast<long double>(ParamForm->LowerQ) * 0.01L));
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, SolvedExample, ::testing::ValuesIn(kSolvedRows),
                         RowName());

// Solves that fail, with where they fail: the counters and the evaluator's
// arguments hold what the failing evaluation was given.
struct FailingRow {
    const char* name;
    Statements in;
    int brack3Count;
    int brack2Count;
    long double x, a, b;  // BetaForm's fields at the failure
};

void PrintTo(const FailingRow& row, std::ostream* os) {
    PrintTo(row.in, os);
}

const FailingRow kFailingRows[] = {
    // FindMean at n = 1 falls to 2^-1002; FindQuantile's first probe then
    // takes ln Gamma of A = 2^-1002.
    {"UpperXZero", {5, 0.15L, 15, 0}, 0, 1001, 0.5L, std::ldexp(1.0L, -1002), 1},
    // FindMean at n = 1 reaches the midpoint 1 on its 64th iteration: B = 0.
    {"UpperXOne", {5, 0.15L, 15, 1}, 0, 64, 1, 1, 0},
    // The bisection halves n until FindMean at n = 2^-62 tries the midpoint
    // 0.875, which makes B = 2^-65.
    {"LowerXNegative",
     {5, -0.1L, 15, 0.75L},
     63,
     2,
     0.75L,
     0.875L * std::ldexp(1.0L, -62),
     std::ldexp(1.0L, -65)},
};

class FailingExample : public SolverTest, public ::testing::WithParamInterface<FailingRow> {};

TEST_P(FailingExample, RaisesInvalidOperationWhereItFails) {
    const FailingRow& row = GetParam();
    Enter(row.in);
    try {
        ParamForm->Solve();
        FAIL() << "the solve ended without an error";
    } catch (const platform::InvalidOpError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(ParamForm->Brack3Count, row.brack3Count);
    EXPECT_EQ(ParamForm->Brack2Count, row.brack2Count);
    EXPECT_EQ(BetaForm->X, row.x);
    EXPECT_EQ(BetaForm->A, row.a);
    EXPECT_EQ(BetaForm->B, row.b);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, FailingExample, ::testing::ValuesIn(kFailingRows),
                         RowName());

}  // namespace
