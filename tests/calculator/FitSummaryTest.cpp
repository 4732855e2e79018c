// The fit summary's text: shape parameters from mean fraction and total,
// the two quantile lines, and the warning for a result that does not meet
// both statements.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "calculator/FitSummary.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

namespace {

struct SummaryCase {
    const char* name;
    FitSummary summary;
    std::string expected;  // the whole text
};

// GoogleTest finds this overload by argument type and prints the short name in its messages
// instead of the struct's contents.
void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.name;
}

// The statements are fixed at 5% at 0.2 and 95% at 0.6, which is where the "asked" values in the
// expected texts come from. An empty quantile stands for one that could not be computed.
FitSummary Summary(long double mean, long double total, std::optional<long double> lowerQuantile,
                   std::optional<long double> upperQuantile, FitOutcome outcome) {
    FitSummary s;
    s.mean = mean;
    s.total = total;
    s.lowerQ = 5;
    s.upperQ = 95;
    s.lowerX = 0.2L;
    s.upperX = 0.6L;
    s.lowerQuantile = lowerQuantile;
    s.upperQuantile = upperQuantile;
    s.outcome = outcome;
    return s;
}

// Shared by the cases below, which all use mean 0.25 and total 8: a is 8 times 0.25, or 2, and b
// is 8 times 0.75, or 6.
const std::string kParameters = "a = n\u00B7m = 2\nb = n\u00B7(1 \u2212 m) = 6\n";

class FitSummaryText_ : public testing::TestWithParam<SummaryCase> {
  protected:
    // The expected texts are written with a point, so the test must not depend on the machine's
    // regional settings.
    void SetUp() override { platform::SetDecimalSeparator('.'); }
    void TearDown() override { platform::ReloadRegionalSettings(); }
};

TEST_P(FitSummaryText_, ReadsAsExpected) {
    EXPECT_EQ(FitSummaryText(GetParam().summary), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FitSummaryText_,
    testing::Values(
        SummaryCase{
            "fit", Summary(0.25L, 8, 0.2000001L, 0.59999L, FitOutcome::Fit),
            kParameters + "5% quantile: 0.2000001 (asked 0.2)\n95% quantile: 0.59999 (asked 0.6)"},
        SummaryCase{
            "quantile missing", Summary(0.25L, 8, std::nullopt, 0.6L, FitOutcome::Fit),
            kParameters + "5% quantile: not available (asked 0.2)\n95% quantile: 0.6 (asked 0.6)"},
        SummaryCase{"no bracket", Summary(0.25L, 8, 0.1L, 0.6L, FitOutcome::NoBracket),
                    kParameters + "5% quantile: 0.1 (asked 0.2)\n95% quantile: 0.6 (asked 0.6)\n"
                                  "The total reached the ceiling of its search before it could be "
                                  "narrowed down, so this result does not meet both statements."},
        SummaryCase{"iteration limit", Summary(0.25L, 8, 0.1L, 0.6L, FitOutcome::IterationLimit),
                    kParameters + "5% quantile: 0.1 (asked 0.2)\n95% quantile: 0.6 (asked 0.6)\n"
                                  "The search on the total stopped at its iteration limit, so this "
                                  "result does not meet both statements."}),
    [](const testing::TestParamInfo<SummaryCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "no bracket"
        // becomes "no_bracket".
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

// Shape parameters in the display format: 12.5 · 0.1 and 12.5 · 0.9 are
// 1.25 and 11.25 to within rounding.
TEST(FitSummaryTextShape, UsesTheDisplayFormat) {
    platform::SetDecimalSeparator(',');
    const std::string text = FitSummaryText(Summary(0.1L, 12.5L, 0.2L, 0.6L, FitOutcome::Fit));
    // The settings are restored before the checks, so the comma does not carry over into later
    // tests whatever the checks find.
    platform::ReloadRegionalSettings();
    EXPECT_NE(text.find("a = n\u00B7m = 1,25\n"), std::string::npos) << text;
    EXPECT_NE(text.find("b = n\u00B7(1 \u2212 m) = 11,25\n"), std::string::npos) << text;
    EXPECT_NE(text.find("(asked 0,2)"), std::string::npos) << text;
}

// The outcome as the solver's end state tells it, on the first worked
// example's fit (n = 0.53955078125) with the end state altered.
struct OutcomeCase {
    const char* name;
    // These three values overwrite the solver's own after a real solve; the last field is the
    // outcome they should lead to.
    int brack3Count;
    long double total;
    bool proceed;
    FitOutcome outcome;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class SummarizeFit_ : public testing::TestWithParam<OutcomeCase> {
  protected:
    void SetUp() override {
        // Clears forms an earlier test may have left, so each case starts with new ones. Solving
        // needs both BetaForm and ParamForm.
        platform::DestroyForms();
        platform::CreateForm(BetaForm);
        platform::CreateForm(ParamForm);
        ParamForm->LowerQ = 5;
        ParamForm->LowerX = 0.15L;
        ParamForm->UpperQ = 15;
        ParamForm->UpperX = 0.75L;
    }
    void TearDown() override { platform::DestroyForms(); }
};

TEST_P(SummarizeFit_, TellsTheOutcomeAndLeavesTheSolverAlone) {
    // The solve comes first because it would overwrite the altered end state. It also leaves a
    // real mean for the summary's quantiles.
    ParamForm->Solve();
    ParamForm->Brack3Count = GetParam().brack3Count;
    ParamForm->BetaOut = GetParam().total;
    ParamForm->Proceed = GetParam().proceed;
    // Computing quantiles uses the same forms as the solver, so its counters, a panel's caption
    // and the evaluator's last arguments are noted here and compared after the call.
    const int count = ParamForm->Brack1Count;
    const int peak = ParamForm->Brack1Peak;
    const std::string cell = ParamForm->Panel6->Caption();
    const long double x = BetaForm->X;
    const long double a = BetaForm->A;
    const long double b = BetaForm->B;

    const FitSummary summary = SummarizeFit(*ParamForm);

    EXPECT_EQ(summary.outcome, GetParam().outcome);
    // Quantiles are expected for every end state, including those that are not fits.
    EXPECT_TRUE(summary.lowerQuantile.has_value());
    EXPECT_TRUE(summary.upperQuantile.has_value());
    EXPECT_EQ(ParamForm->Brack1Count, count);
    EXPECT_EQ(ParamForm->Brack1Peak, peak);
    EXPECT_EQ(ParamForm->Panel6->Caption(), cell);
    // Exact comparison is intended: the values must be the very ones from before the call, not
    // merely close.
    EXPECT_TRUE(BetaForm->X == x && BetaForm->A == a && BetaForm->B == b);
}

// Two pairs of cases matter most. "converged_at_once" and the skipped ones share a count of 0 and
// differ only in the total, 2 against 131072 or more. The skipped ones also have Proceed true, so
// that flag alone does not prove a fit.
INSTANTIATE_TEST_SUITE_P(
    EndStates, SummarizeFit_,
    testing::Values(OutcomeCase{"converged", 12, 0.53955078125L, true, FitOutcome::Fit},
                    OutcomeCase{"converged_at_once", 0, 2, true, FitOutcome::Fit},
                    OutcomeCase{"skipped_at_131072", 0, 131072, true, FitOutcome::NoBracket},
                    OutcomeCase{"skipped_at_262144", 0, 262144, true, FitOutcome::NoBracket},
                    OutcomeCase{"limit", 1001, 0.53955078125L, false, FitOutcome::IterationLimit}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// A total far beyond any the solver reaches keeps the continued fraction from
// settling, so the evaluator would write its diagnostic and wait for input.
// The summary leaves such quantiles out; nothing is written, nothing waits.
TEST(SummarizeFitConsole, QuantileNeedingTheConsoleIsLeftOut) {
    platform::DestroyForms();
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    // The end state is written directly, without a solve, to get a total of 1e12.
    ParamForm->AlphaOut = 0.5L;
    ParamForm->BetaOut = 1e12L;
    ParamForm->LowerQ = 5;
    ParamForm->UpperQ = 50;
    testing::internal::CaptureStdout();
    const FitSummary summary = SummarizeFit(*ParamForm);
    // Fetching the text also ends the capture, so it comes before the remaining checks.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The summary holds its own values and can still be checked once the forms are gone.
    platform::DestroyForms();
    EXPECT_FALSE(summary.lowerQuantile.has_value());
    EXPECT_FALSE(summary.upperQuantile.has_value());
}

}  // namespace
