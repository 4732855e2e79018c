// SPDX-License-Identifier: GPL-3.0-or-later
// The verdict on a solve and the fitted distribution's numbers, against
// references computed independently with mpmath
// (tests/reference/fit_reference.py writes the tables read here).

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ReferenceTable.h"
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

// The references: tests/reference/fit_reference.py writes them, with each
// case's statements and the solver's a and b they were computed at, into
// these tables.
const char* const kVerdictTable = VANTREL_REFERENCE_DIR "/fit_verdicts.tsv";
const char* const kShapeTable = VANTREL_REFERENCE_DIR "/fit_shapes.tsv";

// The row of that name with that many fields; empty when there is none.
std::vector<std::string> Row(const char* table, const std::string& name, std::size_t fields) {
    const auto rows = testsupport::ReadNamedRows(table);
    const auto row = rows.find(name);
    if (row == rows.end() || row->second.size() != fields) return {};
    return row->second;
}

// Every row of the table is one of the names: a reference added to the
// script is not left unchecked.
void ExpectEveryRowNamed(const char* table, const std::set<std::string>& names) {
    const auto rows = testsupport::ReadNamedRows(table);
    for (const auto& row : rows) EXPECT_EQ(names.count(row.first), 1u) << row.first;
    EXPECT_EQ(rows.size(), names.size()) << table;
}

struct VerdictCase {
    const char* name;
    Outcome outcome;
    // Part of the note.
    const char* says;
};

std::ostream& operator<<(std::ostream& os, const VerdictCase& c) {
    return os << c.name;
}

const VerdictCase kVerdicts[] = {
    {"OrdinaryFit", Outcome::Fit,
     "both statements met: the fitted distribution puts 5.0 % at or below 0.15 and 15.0 % at or "
     "below 0.75"},
    {"FitFromTheMiddle", Outcome::Fit, "both statements met"},
    // The bisection's tolerance is 0.0001 in x: for small x that is not
    // meeting the statement.
    {"SmallXMissesByFourPoints", Outcome::Approximate,
     "the solver met its tolerance, but the fitted distribution puts 0.57 % at or below 0.0001, "
     "not 5 %"},
    {"SmallXMissesByThirtyFivePoints", Outcome::Approximate,
     "puts 9.7 % at or below 4.73122e-05, not 45 %"},
    {"SmallXMissesByThirtyThreePoints", Outcome::Approximate,
     "puts 7.2 % at or below 2.12944e-05, not 40 %"},
    {"CeilingReached", Outcome::NoBracket,
     "is met at no total up to 131072; m fits only the upper statement at total 131072 and n is "
     "twice that total; the fitted distribution puts 98.7 % at or below 0.5 and 99.0 % at or "
     "below 0.5001"},
    {"ReverseOrder", Outcome::NoBracket, "; the two statements are in reverse order"},
    // Equal percentages: the bisection halves the total until its limit.
    {"EqualPercentages", Outcome::IterationLimit,
     "the bisection on the total stopped after 1001 iterations with the lower quantile at"},
};

class VerdictTest : public SolverForms, public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, OutcomeNoteAndFittedPercentages) {
    const VerdictCase& c = GetParam();
    // name, LQ, LX, UQ, UX, a, b, 100 F(LX), 100 F(UX) of Beta(a, b).
    const std::vector<std::string> row = Row(kVerdictTable, c.name, 9);
    ASSERT_FALSE(row.empty()) << "no row " << c.name << " in " << kVerdictTable;
    const int lowerQ = std::stoi(row[1]);
    const int upperQ = std::stoi(row[3]);
    const double lowerPercent = static_cast<double>(testsupport::ReferenceNumber(row[7]));
    const double upperPercent = static_cast<double>(testsupport::ReferenceNumber(row[8]));
    const fit::FitResult r =
        fit::SolveStatements({{lowerQ, platform::ReadExtended(row[2], '.'), row[2]},
                              {upperQ, platform::ReadExtended(row[4], '.'), row[4]}});
    EXPECT_EQ(fit::OutcomeName(r.outcome), fit::OutcomeName(c.outcome)) << r.note;
    EXPECT_NE(r.note.find(c.says), std::string::npos) << r.note;
    // The references hold for the a and b they were computed at.
    EXPECT_EQ(r.a, testsupport::ReferenceNumber(row[5])) << row[5];
    EXPECT_EQ(r.b, testsupport::ReferenceNumber(row[6])) << row[6];
    ASSERT_TRUE(r.fitted.has_value());
    EXPECT_NEAR(r.fitted->lowerPercent, lowerPercent, 1e-9);
    EXPECT_NEAR(r.fitted->upperPercent, upperPercent, 1e-9);
    // A fit meets both statements; an approximation misses one.
    const bool bothMet =
        fit::StatementMet(lowerPercent, lowerQ) && fit::StatementMet(upperPercent, upperQ);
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

TEST(VerdictTable, EveryRowIsACase) {
    std::set<std::string> names;
    for (const VerdictCase& c : kVerdicts) names.insert(c.name);
    ExpectEveryRowNamed(kVerdictTable, names);
}

// Beta(a, b)'s own numbers for shapes with exact a and b, against mpmath.
const char* const kShapes[] = {"BothBelowOne", "ABelowOne",    "BBelowOne",
                               "Ordinary",     "LargestTotal", "Uniform"};

class FittedNumbersTest : public SolverForms, public ::testing::TestWithParam<const char*> {};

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
    // name, n, m, F(0.15), F(0.75), q(0.05), q(0.15), mean, sd, mode (or
    // "none"), median, q(0.95) of Beta(n m, n (1 - m)).
    const std::vector<std::string> row = Row(kShapeTable, GetParam(), 12);
    ASSERT_FALSE(row.empty()) << "no row " << GetParam() << " in " << kShapeTable;
    const auto value = [&row](std::size_t i) {
        return static_cast<double>(testsupport::ReferenceNumber(row[i]));
    };
    PretendSolved(testsupport::ReferenceNumber(row[2]), testsupport::ReferenceNumber(row[1]));
    const fit::FitResult r = fit::ReadFit(*ParamForm, {});
    ASSERT_TRUE(r.fitted.has_value());
    const fit::FittedNumbers& f = *r.fitted;
    const auto near = [](double value, double expected) {
        return std::fabs(value - expected) <= 1e-12 + 1e-10 * std::fabs(expected);
    };
    EXPECT_PRED2(near, f.lowerPercent, 100 * value(3));
    EXPECT_PRED2(near, f.upperPercent, 100 * value(4));
    EXPECT_PRED2(near, f.lowerQuantile, value(5));
    EXPECT_PRED2(near, f.upperQuantile, value(6));
    EXPECT_PRED2(near, f.mean, value(7));
    EXPECT_PRED2(near, f.sd, value(8));
    EXPECT_PRED2(near, f.median, value(10));
    EXPECT_PRED2(near, f.quantile05, value(5));
    EXPECT_PRED2(near, f.quantile95, value(11));
    ASSERT_EQ(f.mode.has_value(), row[9] != "none");
    if (f.mode) {
        EXPECT_PRED2(near, *f.mode, value(9));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FittedNumbersTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param); });

TEST(ShapeTable, EveryRowIsACase) {
    ExpectEveryRowNamed(kShapeTable, std::set<std::string>(std::begin(kShapes), std::end(kShapes)));
}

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
