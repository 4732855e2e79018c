// SPDX-License-Identifier: GPL-3.0-or-later
// Judgements that pull against each other: named in the note and in
// FitResult::conflict when the compromise misses by more than half a point,
// the group named being one whose removal leaves the others met (checked by
// fitting the others alone); nothing named for sets a Beta meets.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fit/JudgementFit.h"

namespace {

struct ConflictCase {
    const char* line;
    const char* text;  // how the conflict's words begin
    std::vector<std::size_t> pulling;
};

std::ostream& operator<<(std::ostream& os, const ConflictCase& c) {
    return os << c.line;
}

const ConflictCase kConflicts[] = {
    // A median below a mode under 0.5 (no right-skewed Beta has that), with
    // quantiles wide apart.
    {"mode 0.254 median 0.252 q 5 0.1 q 95 0.5",
     "the mode 0.254 and the median 0.252 pull against the 5 % and 95 % quantiles",
     {0, 1}},
    {"mean 0.3 median 0.35 q 5 0.1 q 95 0.5",
     "the mean 0.3 and the median 0.35 pull against the 5 % and 95 % quantiles",
     {0, 1}},
    // A median far from the middle of the quantiles around it.
    {"q 5 0.1 q 50 0.15 q 95 0.9",
     "the 50 % quantile pulls against the 5 % and 95 % quantiles",
     {1}},
    {"mean 0.5 q 10 0.1 q 90 0.2",
     "the 90 % quantile pulls against the mean 0.5 and the 10 % "
     "quantile",
     {2}},
};

class ConflictTest : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(ConflictTest, NamesTheGroupWhoseRemovalLeavesTheOthersMet) {
    const ConflictCase& c = GetParam();
    const fit::JudgementParse parse = fit::ParseJudgements(c.line);
    ASSERT_TRUE(parse.ok()) << parse.error;
    const fit::FitResult r = fit::FitJudgements(parse.set);
    ASSERT_EQ(r.outcome, fit::Outcome::Approximate) << r.note;
    EXPECT_GT(fit::WorstMiss(r), 0.5);
    ASSERT_TRUE(r.conflict.has_value()) << r.note;
    EXPECT_EQ(r.conflict->text.rfind(c.text, 0), 0u) << r.conflict->text;
    EXPECT_EQ(r.conflict->pulling, c.pulling);
    // The note ends with the same words.
    const std::string tail = "; " + r.conflict->text;
    ASSERT_GE(r.note.size(), tail.size());
    EXPECT_EQ(r.note.substr(r.note.size() - tail.size()), tail);
    // The others, fitted alone, are met: the miss is theirs against the group.
    fit::JudgementSet rest;
    for (const std::size_t i : r.conflict->against)
        rest.judgements.push_back(parse.set.judgements[i]);
    EXPECT_EQ(rest.judgements.size() + c.pulling.size(), parse.set.judgements.size());
    const fit::FitResult without = fit::FitJudgements(rest);
    EXPECT_EQ(without.outcome, fit::Outcome::Fit) << without.note;
    EXPECT_LT(fit::WorstMiss(without), 0.5);
    EXPECT_NEAR(r.conflict->worstWithout, fit::WorstMiss(without), 1e-9);
    EXPECT_NE(
        r.conflict->text.find("(without " + std::string(c.pulling.size() == 1 ? "it" : "them") +
                              " the others are met)"),
        std::string::npos);
    // Asked not to, the fitter names nothing and its Beta is the same.
    const fit::FitResult plain = fit::FitJudgements(parse.set, fit::FitOptions{.conflicts = false});
    EXPECT_FALSE(plain.conflict.has_value());
    EXPECT_EQ(plain.note.find(" pull"), std::string::npos);
    EXPECT_EQ(plain.a, r.a);
    EXPECT_EQ(plain.b, r.b);
}

INSTANTIATE_TEST_SUITE_P(Sets, ConflictTest, ::testing::ValuesIn(kConflicts));

// Sets a Beta meets, by each method, have no conflict and say nothing of one.
TEST(ConflictTest, NothingNamedWhenEveryJudgementIsMet) {
    for (const char* line : {"q 5 0.1 q 95 0.5", "mode 0.2 q 20 0.15", "mean 0.3 sd 0.1",
                             "within 0.2 0.6 90", "mean 0.3 q 90 0.5", "median 0.3 q 95 0.6"}) {
        SCOPED_TRACE(line);
        const fit::FitResult r = fit::FitJudgementText(line);
        EXPECT_EQ(r.outcome, fit::Outcome::Fit) << r.note;
        EXPECT_FALSE(r.conflict.has_value());
        EXPECT_EQ(r.note.find(" pull"), std::string::npos);
    }
}

// A roulette is named as a whole, and its misses count in points of its
// cumulative shares, as a quantile's do.
TEST(ConflictTest, ARouletteIsNamedByItsName) {
    const fit::FitResult r =
        fit::FitJudgementText("bins 0 0.2 0.4 0.6 0.8 1 chips 2 6 7 4 1 mode 0.8 q 95 0.6");
    ASSERT_EQ(r.outcome, fit::Outcome::Approximate) << r.note;
    ASSERT_TRUE(r.conflict.has_value()) << r.note;
    EXPECT_EQ(
        r.conflict->text.rfind("the mode 0.8 and the 95 % quantile pull against the roulette (", 0),
        0u)
        << r.conflict->text;
    EXPECT_EQ(r.conflict->pulling, (std::vector<std::size_t>{1, 2}));
    EXPECT_LT(r.conflict->worstWithout, fit::WorstMiss(r));
}

}  // namespace

// The refits behind the conflict share the values of F they work out at the
// corners of their searches; each must still end where the others fitted
// alone end, to the bit. Quantile sets that no Beta meets, of five to
// seven statements (singles, and pairs up to six), whose others are met
// only approximately or within half a point.
TEST(ConflictTest, TheOthersMissAsMuchAsTheyDoFittedAlone) {
    for (const char* line :
         {"q 30.3 0.000606 q 32.4 0.00585 q 63.4 0.00806 q 89.0 0.0107 q 97.7 0.0119",
          "q 9.6 0.612 q 25.2 0.644 q 39.2 0.666 q 73.2 0.758 q 86.3 0.828",
          "q 65.1 0.687 q 74.8 0.720 q 79.3 0.801 q 79.7 0.898 q 86.1 0.906 q 88.0 0.938",
          "q 12.3 0.000539 q 39.1 0.00295 q 39.9 0.0129 q 85.0 0.0396 q 92.1 0.0727 "
          "q 94.9 0.0991",
          "q 13.7 0.0144 q 34.5 0.0150 q 35.5 0.0228 q 57.5 0.147 q 58.8 0.151 q 97.6 0.658",
          "q 2.0 0.495 q 8.2 0.844 q 10.6 0.913 q 18.4 0.967 q 19.2 0.982",
          "q 3.6 0.0247 q 13.5 0.0396 q 44.4 0.0626 q 45.2 0.0636 q 47.0 0.0714 q 61.6 0.0847 "
          "q 85.2 0.119"}) {
        SCOPED_TRACE(line);
        const fit::JudgementParse parse = fit::ParseJudgements(line);
        ASSERT_TRUE(parse.ok()) << parse.error;
        const fit::FitResult r = fit::FitJudgements(parse.set);
        ASSERT_TRUE(r.conflict.has_value()) << r.note;
        fit::JudgementSet rest;
        for (const std::size_t i : r.conflict->against)
            rest.judgements.push_back(parse.set.judgements[i]);
        EXPECT_EQ(rest.judgements.size() + r.conflict->pulling.size(), parse.set.judgements.size());
        const fit::FitResult without = fit::FitJudgements(rest);
        EXPECT_EQ(r.conflict->worstWithout, fit::WorstMiss(without));
    }
}
