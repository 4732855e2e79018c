// SPDX-License-Identifier: GPL-3.0-or-later
// The verdict on a solve and the fitted distribution's numbers, against
// references computed independently with mpmath
// (tests/reference/fit_reference.py).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "SolverForms.h"
#include "WorkedExamples.h"
#include "fit/FitResult.h"
#include "fit/FitText.h"
#include "numerics/BetaUnit.h"
#include "platform/FloatCheck.h"
#include "platform/Form.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

namespace {

using fit::Outcome;

struct VerdictCase {
    const char* name;
    int lowerQ;
    const char* lowerX;
    int upperQ;
    const char* upperX;
    Outcome outcome;
    // mpmath: 100 F(x) of Beta(a, b) at the solver's a and b.
    double lowerPercent;
    double upperPercent;
    // Part of the note.
    const char* says;
};

std::ostream& operator<<(std::ostream& os, const VerdictCase& c) {
    return os << c.name;
}

const VerdictCase kVerdicts[] = {
    {"OrdinaryFit", 5, "0.15", 15, "0.75", Outcome::Fit, 5.000482136863167, 14.999999732618568,
     "both statements met: the fitted distribution puts 5.0 % at or below 0.15 and 15.0 % at or "
     "below 0.75"},
    {"FitFromTheMiddle", 5, "0.2", 95, "0.6", Outcome::Fit, 4.9998414169258195, 94.999999768951296,
     "both statements met"},
    // The bisection's tolerance is 0.0001 in x: for small x that is not
    // meeting the statement.
    {"SmallXMissesByFourPoints", 5, "0.0001", 95, "0.001", Outcome::Approximate,
     0.56667297113352009, 95.000000409449251,
     "the solver met its tolerance, but the fitted distribution puts 0.57 % at or below 0.0001, "
     "not 5 %"},
    {"SmallXMissesByThirtyFivePoints", 45, "4.73122e-05", 98, "0.000264732", Outcome::Approximate,
     9.7005322348637829, 98.000000551953031, "puts 9.7 % at or below 4.73122e-05, not 45 %"},
    {"SmallXMissesByThirtyThreePoints", 40, "2.12944e-05", 90, "9.69295e-05", Outcome::Approximate,
     7.1673785907983022, 90.000000414687616, "puts 7.2 % at or below 2.12944e-05, not 40 %"},
    {"CeilingReached", 5, "0.5", 95, "0.5001", Outcome::NoBracket, 98.691807937735648,
     98.99952839278307,
     "is met at no total up to 131072; m fits only the upper statement at total 131072 and n is "
     "twice that total; the fitted distribution puts 98.7 % at or below 0.5 and 99.0 % at or "
     "below 0.5001"},
    {"ReverseOrder", 50, "0.9", 95, "0.5", Outcome::NoBracket, 100.0, 98.999527835085874,
     "; the two statements are in reverse order"},
    // Equal percentages: the bisection halves the total until its limit.
    {"EqualPercentages", 1, "0.001", 1, "0.01", Outcome::IterationLimit, 1.000011041375745,
     1.0000110413764315,
     "the bisection on the total stopped after 1001 iterations with the lower quantile at"},
};

class VerdictTest : public SolverForms, public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, OutcomeNoteAndFittedPercentages) {
    const VerdictCase& c = GetParam();
    const fit::FitResult r =
        fit::SolveStatements({{c.lowerQ, platform::ReadExtended(c.lowerX, '.'), c.lowerX},
                              {c.upperQ, platform::ReadExtended(c.upperX, '.'), c.upperX}});
    EXPECT_EQ(fit::OutcomeName(r.outcome), fit::OutcomeName(c.outcome)) << r.note;
    EXPECT_NE(r.note.find(c.says), std::string::npos) << r.note;
    ASSERT_TRUE(r.fitted.has_value());
    EXPECT_NEAR(r.fitted->lowerPercent, c.lowerPercent, 1e-9);
    EXPECT_NEAR(r.fitted->upperPercent, c.upperPercent, 1e-9);
    // A fit meets both statements; an approximation misses one.
    const bool bothMet =
        fit::StatementMet(c.lowerPercent, c.lowerQ) && fit::StatementMet(c.upperPercent, c.upperQ);
    if (c.outcome == Outcome::Fit) {
        EXPECT_TRUE(bothMet);
    }
    if (c.outcome == Outcome::Approximate) {
        EXPECT_FALSE(bothMet);
    }
    // a and b are the solver's n·m and n·(1 − m).
    EXPECT_EQ(r.a, ParamForm->BetaOut * ParamForm->AlphaOut);
    EXPECT_EQ(r.b, ParamForm->BetaOut * (1 - ParamForm->AlphaOut));
}

INSTANTIATE_TEST_SUITE_P(Cases, VerdictTest, ::testing::ValuesIn(kVerdicts),
                         [](const auto& info) { return std::string(info.param.name); });

// Beta(a, b)'s own numbers for shapes with exact a and b, against mpmath.
struct ShapeCase {
    const char* name;
    long double n;
    long double m;
    double below015;  // F(0.15)
    double below075;  // F(0.75)
    double q05;
    double q15;
    double mean;
    double sd;
    std::optional<double> mode;
    double median;
    double q95;
};

std::ostream& operator<<(std::ostream& os, const ShapeCase& c) {
    return os << c.name;
}

const ShapeCase kShapes[] = {
    {"BothBelowOne", 0.5L, 0.875L, 0.058999731949153958, 0.16271544336876232, 0.106113917644911,
     0.693744465363136, 0.875, 0.27003086243366084, std::nullopt, 0.99992423918522995, 1.0},
    {"ABelowOne", 4, 0.125L, 0.69690946626512733, 0.9974640039197419, 0.00060299854220929828,
     0.0054711895556999779, 0.125, 0.1479019945774904, std::nullopt, 0.067378273027409575,
     0.44406710946101799},
    {"BBelowOne", 4, 0.875L, 0.00040488665159220319, 0.17047066078705382, 0.55593289053898201,
     0.72815264998730289, 0.875, 0.1479019945774904, std::nullopt, 0.93262172697259043,
     0.9993970014577907},
    {"Ordinary", 10, 0.25L, 0.24923980250776439, 0.99959138439783048, 0.067311613568702711,
     0.11426705499361512, 0.25, 0.13055824196677338, 0.1875, 0.23287867775885502,
     0.49163696514741356},
    {"LargestTotal", 262144, 0.5L, 0.0, 1.0, 0.49839370024263753, 0.49898785808969063, 0.5,
     0.00097656063736017982, 0.5, 0.5, 0.50160629975736247},
    {"Uniform", 2, 0.5L, 0.15, 0.75, 0.05, 0.15, 0.5, 0.28867513459481288, std::nullopt, 0.5, 0.95},
};

class FittedNumbersTest : public SolverForms, public ::testing::TestWithParam<ShapeCase> {};

// The solver's state as a finished solve with these m and n would leave it.
void PretendSolved(long double m, long double n) {
    EnterStatements(worked::First().in);
    ParamForm->AlphaOut = m;
    ParamForm->BetaOut = n;
    ParamForm->LowerQuantileOut = 0.15L;
    ParamForm->Brack3Count = 5;
    ParamForm->Brack3Peak = 5;
    ParamForm->Proceed = true;
    ParamForm->TotalSearch = TotalSearchEnd::ToleranceMet;
}

TEST_P(FittedNumbersTest, MatchTheReference) {
    const ShapeCase& c = GetParam();
    PretendSolved(c.m, c.n);
    const fit::FitResult r = fit::ReadFit(*ParamForm, {});
    ASSERT_TRUE(r.fitted.has_value());
    const fit::FittedNumbers& f = *r.fitted;
    const auto near = [](double value, double expected) {
        return std::fabs(value - expected) <= 1e-12 + 1e-10 * std::fabs(expected);
    };
    EXPECT_PRED2(near, f.lowerPercent, 100 * c.below015);
    EXPECT_PRED2(near, f.upperPercent, 100 * c.below075);
    EXPECT_PRED2(near, f.lowerQuantile, c.q05);
    EXPECT_PRED2(near, f.upperQuantile, c.q15);
    EXPECT_PRED2(near, f.mean, c.mean);
    EXPECT_PRED2(near, f.sd, c.sd);
    EXPECT_PRED2(near, f.median, c.median);
    EXPECT_PRED2(near, f.quantile05, c.q05);
    EXPECT_PRED2(near, f.quantile95, c.q95);
    ASSERT_EQ(f.mode.has_value(), c.mode.has_value());
    if (c.mode) {
        EXPECT_PRED2(near, *f.mode, *c.mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FittedNumbersTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

class ReadFitTest : public SolverForms, public ::testing::Test {};

// The limit also ends the bisection when its tolerance was met on the last
// iteration allowed; the solver says which of the two ended it.
TEST_F(ReadFitTest, ToleranceMetOnTheLastIterationIsStillAFit) {
    PretendSolved(0.25L, 10);
    ParamForm->Proceed = false;
    ParamForm->Brack3Count = 1001;
    ParamForm->Brack3Peak = 0;
    ParamForm->LowerX = 0.067L;  // within 0.0001 of the 5 % quantile 0.0673116
    ParamForm->LowerQuantileOut = 0.06705L;
    ParamForm->UpperX = 0.11426705L;
    ParamForm->TotalSearch = TotalSearchEnd::ToleranceMetOnLastIteration;
    fit::FitResult r = fit::ReadFit(*ParamForm, {});
    EXPECT_EQ(r.outcome, Outcome::Fit) << r.note;
    EXPECT_NE(r.note.find("on the last iteration the bisection allows"), std::string::npos);

    ParamForm->LowerQuantileOut = 0.06689L;  // more than 0.0001 away
    ParamForm->TotalSearch = TotalSearchEnd::IterationLimit;
    r = fit::ReadFit(*ParamForm, {});
    EXPECT_EQ(r.outcome, Outcome::IterationLimit) << r.note;
}

// Describing a result touches nothing the next calculation depends on: not
// the solver, not the evaluator, not the floating-point flags.
TEST_F(ReadFitTest, LeavesSolverAndFlagsAsTheyWere) {
    fit::SolveStatements(worked::First().in);
    const long double x = BetaForm->X;
    const long double a = BetaForm->A;
    const std::string cell = ParamForm->Panel6->Caption();
    const int count = ParamForm->Brack1Count;

    platform::fp::ClearFlags();
    // A tiny total: Boost's work on it raises flags of its own on the way.
    PretendSolved(0.5L, 1e-300L);
    const fit::FitResult r = fit::ReadFit(*ParamForm, {});
    EXPECT_EQ(platform::fp::RaisedFlags(), 0);
    EXPECT_EQ(BetaForm->X, x);
    EXPECT_EQ(BetaForm->A, a);
    EXPECT_EQ(ParamForm->Panel6->Caption(), cell);
    EXPECT_EQ(ParamForm->Brack1Count, count);

    // A flag raised before stays raised.
    volatile long double zero = 0;
    volatile long double one = 1;
    volatile long double inf = one / zero;
    (void)inf;
    ASSERT_NE(platform::fp::RaisedFlags(), 0);
    (void)fit::ReadFit(*ParamForm, {});
    EXPECT_EQ(platform::fp::RaisedFlags(), platform::fp::kZeroDivide);
    platform::fp::ClearFlags();
    (void)r;
}

// A statement is met when the fitted percentage is less than half a point
// from the one asked for; half a point away it is not.
TEST(StatementMetTest, WithinHalfAPoint) {
    const struct {
        double fitted;
        int asked;
        bool met;
    } cases[] = {
        {5.0, 5, true}, {5.49, 5, true}, {4.51, 5, true}, {5.5, 5, false}, {4.5, 5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit::StatementMet(c.fitted, c.asked), c.met) << c.fitted << " for " << c.asked;
    }
}

struct PercentTextCase {
    double percent;
    const char* text;
};

TEST(PercentTextTest, OneDecimalInTheMiddleTwoDigitsAtTheEnds) {
    const PercentTextCase cases[] = {
        {5.000482, "5.0"},
        {14.99999, "15.0"},
        {0.56667, "0.57"},
        {0.0012345, "0.0012"},
        {99.93, "99.93"},
        {99.99952, "99.99952"},
        {0.0, "0"},
        {100.0, "100"},
        {1e-13, "less than 0.0000000001"},
        {50.05, "50.0"},
        {1.0, "1.0"},
        {0.999, "1.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(fit::PercentText(c.percent), c.text) << c.percent;
}

TEST(WrapTest, LinesStayWithinTheWidthAndKeepTheirWords) {
    const std::string note =
        "approximate: the solver met its tolerance, but the fitted distribution puts 0.57 % at "
        "or below 0.0001, not 5 %; a-very-long-word-that-cannot-be-broken-anywhere-at-all-here";
    const std::string wrapped = fit::Wrap(note, 30);
    std::string rejoined;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = wrapped.find('\n', start);
        const std::string line = wrapped.substr(start, end - start);
        if (line.find(' ') != std::string::npos) {
            EXPECT_LE(line.size(), 30u) << line;
        }
        rejoined += (rejoined.empty() ? "" : " ") + line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    EXPECT_EQ(rejoined, note);
    EXPECT_EQ(fit::Wrap("a\nb c", 1), "a\nb\nc");
    // A line may be exactly as wide as allowed, not wider.
    EXPECT_EQ(fit::Wrap("ab cd", 5), "ab cd");
    EXPECT_EQ(fit::Wrap("ab cde", 5), "ab\ncde");
}

}  // namespace

namespace {

// In the windows a percentage never ends a line with its "%" on the next:
// the verdict and the hint join the two with a no-break space, and wrapping
// at any width keeps them together. Other spaces stay breakable.
TEST(NoBreakTest, NumbersKeepTheirPercentSignOnTheirLine) {
    fit::FitResult result;
    result.outcome = fit::Outcome::Approximate;
    result.note = "the fitted distribution puts 50.0 % at or below 0.5, not 5 %";
    const std::string verdict = fit::VerdictText(result);
    EXPECT_NE(verdict.find("50.0\u00A0%"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("not 5\u00A0%"), std::string::npos) << verdict;
    EXPECT_EQ(fit::NoBreakBeforeUnits("5 % x 100%, 7 %"), "5\u00A0% x 100%, 7\u00A0%");
    EXPECT_EQ(fit::NoBreakBeforeUnits("% 5 a % "), "% 5 a % ");
    for (std::size_t width = 1; width <= 40; ++width) {
        const std::string wrapped = fit::Wrap(fit::NoBreakBeforeUnits(result.note), width);
        EXPECT_EQ(wrapped.find("\n%"), std::string::npos) << width << ": " << wrapped;
        EXPECT_NE(wrapped.find("50.0\u00A0%"), std::string::npos) << width;
    }
}

}  // namespace
