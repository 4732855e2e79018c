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
