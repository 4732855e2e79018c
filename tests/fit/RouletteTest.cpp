// SPDX-License-Identifier: GPL-3.0-or-later
// Roulette judgements (chips in bins) against fits computed independently
// with R (tests/reference/roulette_reference.R writes the table read here),
// alone and with a mode, a mean, a quantile or a median: the fitted Beta,
// the chips it places per bin, its verdict and the mass beyond the
// outermost chips, and each error of the grammar in the user's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceTable.h"
#include "fit/JudgementFit.h"
#include "platform/NumberText.h"

namespace {

struct Case {
    std::string line;
    std::string outcome;
    std::string a;
    std::string b;
    std::string tolerance;
    std::string chips;
    std::string below;
    std::string above;
    std::string worst;
    std::string error;
};

std::vector<Case> ReadCases() {
    std::vector<Case> cases;
    for (const std::vector<std::string>& f :
         testsupport::ReadReferenceTable(VANTREL_ROULETTE_TABLE)) {
        if (f.size() != 10) {
            ADD_FAILURE() << "bad table row of " << f.size() << " fields";
            continue;
        }
        cases.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]});
    }
    return cases;
}

double Number(const std::string& text) {
    return static_cast<double>(testsupport::ReferenceNumber(text));
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ';')) out.push_back(Number(part));
    return out;
}

const fit::JudgementResult* RouletteResult(const fit::FitResult& r) {
    for (const fit::JudgementResult& j : r.judgements) {
        if (j.kind == fit::JudgementKind::Roulette) return &j;
    }
    return nullptr;
}

TEST(RouletteTable, EveryCaseMatchesTheIndependentReference) {
    const std::vector<Case> cases = ReadCases();
    ASSERT_GE(cases.size(), 20u) << "table " << VANTREL_ROULETTE_TABLE << " missing or short";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fit::FitResult r = fit::FitJudgementText(c.line, {.sensitivity = true});
        EXPECT_EQ(std::string(fit::OutcomeName(r.outcome)), c.outcome) << r.note;
        if (c.outcome == "error") {
            EXPECT_NE(r.note.find(c.error), std::string::npos) << r.note;
            continue;
        }
        if (!fit::HasSolution(r.outcome)) continue;
        const double tolerance = Number(c.tolerance);
        EXPECT_NEAR(static_cast<double>(r.a), Number(c.a), tolerance * Number(c.a));
        EXPECT_NEAR(static_cast<double>(r.b), Number(c.b), tolerance * Number(c.b));
        const fit::JudgementResult* roulette = RouletteResult(r);
        ASSERT_NE(roulette, nullptr);
        const std::vector<double> chips = Numbers(c.chips);
        ASSERT_EQ(roulette->bins.size(), chips.size());
        for (std::size_t i = 0; i < chips.size(); ++i) {
            EXPECT_NEAR(roulette->bins[i].fitted, chips[i], 1e-4) << "bin " << i;
            EXPECT_DOUBLE_EQ(roulette->bins[i].miss,
                             roulette->bins[i].fitted - roulette->bins[i].chips);
        }
        // The note gives the mass beyond the outermost chips as it writes
        // percentages, where there is room beyond them.
        const double below = Number(c.below);
        const double above = Number(c.above);
        if (below > 0 || above > 0) {
            EXPECT_NE(r.note.find("beyond the outermost chips the fitted distribution puts "),
                      std::string::npos)
                << r.note;
        } else {
            EXPECT_EQ(r.note.find("beyond the outermost chips"), std::string::npos) << r.note;
        }
        if (below > 0) {
            EXPECT_NE(r.note.find(platform::PercentText(below) + " % below"), std::string::npos)
                << r.note;
        }
        if (above > 0) {
            EXPECT_NE(r.note.find(platform::PercentText(above) + " % above"), std::string::npos)
                << r.note;
        }
        if (c.worst != "-") {
            // The bin that misses most is named first.
            EXPECT_NE(r.note.find("misses the chips most in bin"), std::string::npos) << r.note;
            EXPECT_NE(r.note.find(" " + c.worst + " "), std::string::npos) << r.note;
            EXPECT_LT(r.note.find(" " + c.worst + " "), r.note.find(" ("));
            EXPECT_FALSE(roulette->met);
        } else {
            EXPECT_TRUE(roulette->met);
        }
        // Every chip moved one bin either way refits.
        ASSERT_TRUE(r.sensitivity.has_value());
        EXPECT_GT(r.sensitivity->judgements.front().moves, 0);
    }
}

// The verdict's tolerance: half a chip's share, or half a percentage point
// when the chips are many. A Beta's own masses rounded to chips are met;
// the same masses with one chip moved two bins are not.
TEST(RouletteVerdict, HalfAChipsShareDecides) {
    // Beta(2, 5)'s masses in five bins of 0.2, times 20 (R: diff(pbeta(0:5/5, 2, 5)) * 20
    // is 6.89, 8.74, 3.52, 0.77, 0.08).
    const fit::FitResult met = fit::FitJudgementText("bins 0 0.2 0.4 0.6 0.8 1 chips 7 9 3 1 0");
    EXPECT_EQ(met.outcome, fit::Outcome::Fit) << met.note;
    const fit::FitResult moved = fit::FitJudgementText("bins 0 0.2 0.4 0.6 0.8 1 chips 7 9 1 1 2");
    EXPECT_EQ(moved.outcome, fit::Outcome::Approximate) << moved.note;
}

double Relative(double got, double want) {
    return std::fabs(got - want) / std::fabs(want);
}

// Each sensitivity entry's range is that of the fits of the moved sets
// themselves, the fit included: for the roulette every chip moved one bin
// to the left and one to the right, for the judgement beside it its number
// moved by half its last digit. A move that leaves a set without a fit (all
// the chips in one bin) is not counted.
TEST(RouletteSensitivity, RangesAreThoseOfTheMovedSetsFits) {
    struct Case {
        std::string edges;
        std::vector<int> chips;
        std::string other;               // the judgement after the roulette, or empty
        std::vector<std::string> moved;  // that judgement moved
    };
    const std::vector<Case> cases = {
        {"0 0.2 0.4 0.6 0.8 1", {2, 6, 7, 4, 1}, "", {}},
        {"0 0.25 0.5 1", {0, 12, 8}, "mode 0.25", {"mode 0.245", "mode 0.255"}},
        {"0 0.2 0.4 0.6 0.8 1", {0, 1, 4, 0, 0}, "mean 0.5", {"mean 0.45", "mean 0.55"}},
        {"0 0.2 0.4 0.6 0.8 1", {2, 6, 7, 4, 1}, "median 0.44", {"median 0.435", "median 0.445"}},
    };
    const auto line = [](const Case& c, const std::vector<int>& chips, const std::string& other) {
        std::string out = "bins " + c.edges + " chips";
        for (const int n : chips) out += " " + std::to_string(n);
        return other.empty() ? out : out + " " + other;
    };
    for (const Case& c : cases) {
        const std::string original = line(c, c.chips, c.other);
        SCOPED_TRACE(original);
        const fit::FitResult r = fit::FitJudgementText(original, {.sensitivity = true});
        ASSERT_TRUE(fit::HasSolution(r.outcome)) << r.note;
        ASSERT_TRUE(r.sensitivity.has_value());
        std::vector<std::vector<std::string>> moved(1);
        for (std::size_t bin = 0; bin < c.chips.size(); ++bin) {
            if (c.chips[bin] == 0) continue;
            for (const int step : {-1, 1}) {
                const std::size_t to = bin + step;
                if (to >= c.chips.size()) continue;
                std::vector<int> chips = c.chips;
                --chips[bin];
                ++chips[to];
                moved[0].push_back(line(c, chips, c.other));
            }
        }
        if (!c.other.empty()) {
            moved.emplace_back();
            for (const std::string& m : c.moved) moved[1].push_back(line(c, c.chips, m));
        }
        ASSERT_EQ(r.sensitivity->judgements.size(), moved.size());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            const fit::JudgementSensitivity& js = r.sensitivity->judgements[i];
            double aLow = static_cast<double>(r.a);
            double aHigh = aLow;
            double bLow = static_cast<double>(r.b);
            double bHigh = bLow;
            int moves = 0;
            for (const std::string& m : moved[i]) {
                const fit::JudgementParse p = fit::ParseJudgements(m);
                ASSERT_TRUE(p.ok()) << m << ": " << p.error;
                const fit::FitResult f = fit::FitJudgements(p.set);
                if (!fit::HasSolution(f.outcome)) continue;
                ++moves;
                aLow = std::min(aLow, static_cast<double>(f.a));
                aHigh = std::max(aHigh, static_cast<double>(f.a));
                bLow = std::min(bLow, static_cast<double>(f.b));
                bHigh = std::max(bHigh, static_cast<double>(f.b));
            }
            EXPECT_EQ(js.moves, moves) << js.name;
            EXPECT_LE(Relative(js.a.low, aLow), 1e-7) << js.name << ": " << js.a.low;
            EXPECT_LE(Relative(js.a.high, aHigh), 1e-7) << js.name << ": " << js.a.high;
            EXPECT_LE(Relative(js.b.low, bLow), 1e-7) << js.name << ": " << js.b.low;
            EXPECT_LE(Relative(js.b.high, bHigh), 1e-7) << js.name << ": " << js.b.high;
        }
    }
}

TEST(RouletteGrammar, CanonicalTextReadsBackAsTheSameSet) {
    for (const char* line : {"bins 0 0.1 0.2 0.3 0.4 0.6 1 chips 0 2 5 8 4 1",
                             "mode 0.3 bins 0.1 0.25 0.5 chips 3 4", "bins 0 .5 1 chips 02 3"}) {
        SCOPED_TRACE(line);
        const fit::JudgementParse p = fit::ParseJudgements(line);
        ASSERT_TRUE(p.ok()) << p.error;
        const std::string text = fit::JudgementText(p.set);
        const fit::JudgementParse again = fit::ParseJudgements(text);
        ASSERT_TRUE(again.ok()) << again.error;
        EXPECT_EQ(again.set, p.set);
        EXPECT_EQ(fit::JudgementText(again.set), text);
    }
    // Numbers are kept as written.
    EXPECT_EQ(fit::JudgementText(fit::ParseJudgements("bins 0 .5 1 chips 02 3").set),
              "bins 0 .5 1 chips 02 3");
    // A changed chip makes a different judgement.
    EXPECT_FALSE(fit::ParseJudgements("bins 0 0.5 1 chips 1 3").set ==
                 fit::ParseJudgements("bins 0 0.5 1 chips 2 2").set);
}

// A roulette made in code is checked as the parser checks one, naming the
// number at fault.
TEST(RouletteGrammar, ValidationOfARouletteMadeInCode) {
    const std::vector<std::string_view> edges{"0", "0.5", "1"};
    const std::vector<std::string_view> fine{"1", "3"};
    const std::vector<std::string_view> half{"1", "1.5"};
    EXPECT_EQ(fit::ValidateJudgement(fit::RouletteJudgement(edges, fine)), "");
    EXPECT_NE(fit::ValidateJudgement(fit::RouletteJudgement(edges, half)).find("'1.5'"),
              std::string::npos);
}

}  // namespace
