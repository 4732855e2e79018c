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

class SolvedExample : public SolverTest, public ::testing::WithParamInterface<worked::Example> {};

TEST_P(SolvedExample, GivesDisplayedResultsAndPeaks) {
    const worked::Example& row = GetParam();
    CaptionLog brack1High(*ParamForm->Panel6, ParamForm->Brack1Count, ParamForm->Brack1Peak);
    CaptionLog brack2High(*ParamForm->Panel8, ParamForm->Brack2Count, ParamForm->Brack2Peak);
    CaptionLog brack3High(*ParamForm->Panel10, ParamForm->Brack3Count, ParamForm->Brack3Peak);

    Solve(row.in);

    EXPECT_TRUE(AgreesToDigits(ParamForm->AlphaOut, row.shownMean, 8));
    EXPECT_EQ(ParamForm->BetaOut, row.total);
    EXPECT_EQ(ParamForm->Brack1Peak, row.brack1Peak);
    EXPECT_EQ(ParamForm->Brack2Peak, row.brack2Peak);
    EXPECT_EQ(ParamForm->Brack3Peak, row.brack3Peak);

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
    const worked::Example& row = GetParam();
    Solve(row.in);
    const long double kept = ParamForm->LowerQuantileOut;
    const bool skipped = ParamForm->TotalSearch == TotalSearchEnd::Skipped;
    const long double lastTotal = skipped ? ParamForm->BetaOut / 2 : ParamForm->BetaOut;
    EXPECT_EQ(kept, ParamForm->FindQuantile(ParamForm->AlphaOut, lastTotal,
                                            static_cast<long double>(ParamForm->LowerQ) * 0.01L));
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, SolvedExample, ::testing::ValuesIn(worked::Solved()),
                         RowName());

// Solves that fail, with where they fail: the counters and the evaluator's
// arguments hold what the failing evaluation was given.
class FailingExample : public SolverTest, public ::testing::WithParamInterface<worked::Example> {};

TEST_P(FailingExample, RaisesInvalidOperationWhereItFails) {
    const worked::Example& row = GetParam();
    Enter(row.in);
    try {
        ParamForm->Solve();
        FAIL() << "the solve ended without an error";
    } catch (const platform::InvalidOpError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    if (!row.failure) return;
    EXPECT_EQ(ParamForm->Brack3Count, row.failure->brack3Count);
    EXPECT_EQ(ParamForm->Brack2Count, row.failure->brack2Count);
    EXPECT_EQ(BetaForm->X, row.failure->x);
    EXPECT_EQ(BetaForm->A, row.failure->a);
    EXPECT_EQ(BetaForm->B, row.failure->b);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, FailingExample, ::testing::ValuesIn(worked::Failing()),
                         RowName());

}  // namespace
