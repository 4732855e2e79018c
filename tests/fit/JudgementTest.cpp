// SPDX-License-Identifier: GPL-3.0-or-later
// The general fitter against fits computed independently with R
// (tests/reference/judgement_reference.R writes the table read here), and
// the grammar, the sensitivity and the fitter's re-entrancy.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReferenceTable.h"
#include "fit/JudgementFit.h"
#include "platform/NumberText.h"

namespace {

struct Case {
    std::string line;
    std::string outcome;
    std::string method;
    std::string a;
    std::string b;
    std::string tolerance;
    std::string alternatives;
    std::string fitted;
    std::string error;
};

std::vector<Case> ReadCases() {
    std::vector<Case> cases;
    for (const std::vector<std::string>& f :
         testsupport::ReadReferenceTable(VANTREL_JUDGEMENT_TABLE)) {
        if (f.size() != 9) {
            ADD_FAILURE() << "bad table row of " << f.size() << " fields";
            continue;
        }
        cases.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]});
    }
    return cases;
}

double Relative(double got, double want) {
    return std::fabs(got - want) / std::fabs(want);
}

TEST(JudgementTable, EveryCaseMatchesTheIndependentReference) {
    const std::vector<Case> cases = ReadCases();
    ASSERT_GE(cases.size(), 40u) << "table " << VANTREL_JUDGEMENT_TABLE << " missing or short";
    double worst = 0;
    std::string worstLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fit::FitResult r = fit::FitJudgementText(c.line);
        EXPECT_EQ(std::string(fit::OutcomeName(r.outcome)), c.outcome) << r.note;
        if (c.outcome == "error") {
            EXPECT_NE(r.note.find(c.error), std::string::npos) << r.note;
            continue;
        }
        EXPECT_EQ(r.method, c.method);
        const double tol = std::stod(c.tolerance);
        for (const auto& [got, want] : {std::pair{static_cast<double>(r.a), std::stod(c.a)},
                                        std::pair{static_cast<double>(r.b), std::stod(c.b)}}) {
            const double e = Relative(got, want);
            EXPECT_LE(e, tol) << got << " against " << want;
            if (e / tol > worst) {
                worst = e / tol;
                worstLine = c.line;
            }
        }
        // The alternatives: the other exact roots, largest k first.
        std::vector<std::pair<double, double>> alts;
        if (c.alternatives != "-") {
            std::stringstream ss(c.alternatives);
            std::string pair;
            while (std::getline(ss, pair, ';')) {
                const auto colon = pair.find(':');
                alts.emplace_back(std::stod(pair.substr(0, colon)),
                                  std::stod(pair.substr(colon + 1)));
            }
        }
        ASSERT_EQ(r.alternatives.size(), alts.size());
        for (std::size_t i = 0; i < alts.size(); ++i) {
            EXPECT_LE(Relative(r.alternatives[i].a, alts[i].first), tol);
            EXPECT_LE(Relative(r.alternatives[i].b, alts[i].second), tol);
            EXPECT_NE(r.note.find("meets them as well"), std::string::npos) << r.note;
        }
        if (c.fitted != "-") {
            // The fitted percentage of the first quantile or mass judgement.
            const auto mass = std::find_if(r.judgements.begin(), r.judgements.end(),
                                           [](const fit::JudgementResult& j) {
                                               return j.kind == fit::JudgementKind::Quantile ||
                                                      j.kind == fit::JudgementKind::Median ||
                                                      j.kind == fit::JudgementKind::Within;
                                           });
            ASSERT_NE(mass, r.judgements.end());
            EXPECT_NEAR(mass->fitted, std::stod(c.fitted), 1e-6);
        }
        // An approximate verdict names every judgement it misses.
        for (const fit::JudgementResult& j : r.judgements) {
            if (!j.met) {
                EXPECT_EQ(r.outcome, fit::Outcome::Approximate);
                EXPECT_NE(r.note.find(", not "), std::string::npos) << r.note;
            }
        }
    }
    std::printf("worst error: %.3g of its tolerance (%s)\n", worst, worstLine.c_str());
}

// x written as an expert would, to three significant digits of its distance
// to the nearer end (0.00123, 0.99877) and at least to a hundredth of the
// sd: writing a concentrated Beta's quantiles to three digits (0.888, 0.901,
// 0.912 for Beta(263, 29)) moves them by more than half a point, and then no
// Beta meets them all (an independent least squares misses by 0.72 points).
std::string Written(double x, double sd) {
    const double step = std::min(std::pow(10.0, std::floor(std::log10(std::min(x, 1 - x))) - 2),
                                 std::pow(10.0, std::floor(std::log10(sd)) - 2));
    const int digits =
        static_cast<int>(std::lround(std::floor(std::log10(x)) - std::log10(step))) + 1;
    return platform::FormatGeneral(x, std::max(digits, 1), '.');
}

// Rounded quantiles of random Betas fit back within half a point.
TEST(JudgementProperty, RoundedQuantilesOfRandomBetasFitBack) {
    std::mt19937 random(20240517);
    std::uniform_real_distribution<double> logShape(std::log(0.3), std::log(300.0));
    const std::vector<std::vector<double>> percentSets = {
        {25, 50, 75}, {5, 50, 95}, {10, 33, 67, 90}, {2.5, 97.5}, {5, 25, 50, 75, 95}};
    double worst = 0;
    for (int i = 0; i < 200; ++i) {
        const double a = std::exp(logShape(random));
        const double b = std::exp(logShape(random));
        const boost::math::beta_distribution<double> d(a, b);
        std::string line;
        bool usable = true;
        std::vector<double> xs;
        for (const double p : percentSets[i % percentSets.size()]) {
            const std::string x =
                Written(boost::math::quantile(d, p / 100), boost::math::standard_deviation(d));
            const double xv = std::stod(x);
            if (!(xv > 0 && xv < 1) || (!xs.empty() && xv <= xs.back())) usable = false;
            xs.push_back(xv);
            line += "q " + platform::FormatGeneral(p, 4, '.') + " " + x + " ";
        }
        if (!usable) continue;
        const fit::FitResult r = fit::FitJudgementText(line);
        ASSERT_NE(r.outcome, fit::Outcome::Error) << line << ": " << r.note;
        EXPECT_LT(fit::WorstMiss(r), 0.5) << line << " from Beta(" << a << ", " << b << ")";
        worst = std::max(worst, fit::WorstMiss(r));
    }
    std::printf("worst miss: %.3g points\n", worst);
}

TEST(JudgementGrammar, CanonicalTextReadsBackAsTheSameSet) {
    const fit::JudgementParse p =
        fit::ParseJudgements("q 25,0.25\tw 2 ,median 0.30 mode 0.2\t within 0.2 0.6 90");
    ASSERT_TRUE(p.ok()) << p.error;
    const std::string text = fit::JudgementText(p.set);
    EXPECT_EQ(text, "q 25 0.25 w 2 median 0.30 mode 0.2 within 0.2 0.6 90");
    const fit::JudgementParse again = fit::ParseJudgements(text);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(fit::JudgementText(again.set), text);
    // Arguments: each word may hold several.
    const std::vector<std::string> words{"q",   "25",     "0.25,w", "2",   "median 0.30", "mode",
                                         "0.2", "within", "0.2",    "0.6", "90"};
    const fit::JudgementParse args = fit::ParseJudgementWords(words);
    ASSERT_TRUE(args.ok()) << args.error;
    EXPECT_EQ(fit::JudgementText(args.set), text);
}

// A median made in code, its percentage never set, is a median: it fits as
// the parsed "median 0.3" does, against the R table's row for that set, and
// keeps a weight written for it.
TEST(JudgementType, MedianBuiltInCodeFitsAsAMedian) {
    const std::string line = "median 0.3 q 90 0.5";
    const std::vector<Case> cases = ReadCases();
    const auto row =
        std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.line == line; });
    ASSERT_NE(row, cases.end()) << line << " is not in the table";

    fit::Judgement median;
    median.kind = fit::JudgementKind::Median;
    median.x = fit::MakeJudgementNumber(0.3);
    const fit::JudgementSet set{{median, fit::QuantileJudgement("90", "0.5")}};
    EXPECT_EQ(fit::JudgementText(set), line);
    const fit::FitResult r = fit::FitJudgements(set);
    EXPECT_EQ(std::string(fit::OutcomeName(r.outcome)), row->outcome) << r.note;
    const double tolerance = std::stod(row->tolerance);
    EXPECT_LT(Relative(static_cast<double>(r.a), std::stod(row->a)), tolerance);
    EXPECT_LT(Relative(static_cast<double>(r.b), std::stod(row->b)), tolerance);
    ASSERT_EQ(r.judgements.size(), 2u);
    EXPECT_EQ(r.judgements[0].asked, 50);

    // The median's weight is written, read back and equal.
    const fit::Judgement weighed = fit::MedianJudgement("0.3", "2.5");
    EXPECT_EQ(fit::JudgementText(weighed), "median 0.3 w 2.5");
    const fit::JudgementParse back = fit::ParseJudgements(fit::JudgementText(weighed));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.set.judgements.front(), weighed);
    EXPECT_EQ(back.set.judgements.front().weight.value, 2.5);
    EXPECT_FALSE(back.set.judgements.front() == fit::MedianJudgement("0.3"));
}

TEST(JudgementGrammar, ErrorsNameTheWordAndItsPlace) {
    const fit::JudgementParse p = fit::ParseJudgements("q 25 0.2 q 75 0.5x");
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.word, 6u);
    EXPECT_NE(p.error.find("word 6 ('0.5x')"), std::string::npos) << p.error;
    EXPECT_NE(p.error.find("the x value X of q"), std::string::npos) << p.error;
}

// The exact pair root beside the calculator's answer: a and b meet both
// statements to the last digits, whichever way round they come.
TEST(ExactTwoQuantile, SwappedStatementsGiveTheSameRoot) {
    fit::Statements s;
    s.lower = {95, 0.001L, "0.001"};
    s.upper = {5, 0.0001L, "0.0001"};
    const auto swapped = fit::ExactTwoQuantileBeta(s);
    std::swap(s.lower, s.upper);
    const auto direct = fit::ExactTwoQuantileBeta(s);
    ASSERT_TRUE(swapped && direct);
    EXPECT_EQ(swapped->a, direct->a);
    EXPECT_EQ(swapped->b, direct->b);
    s.upper.percent = 5;  // the same percentage at two x values: no root
    EXPECT_FALSE(fit::ExactTwoQuantileBeta(s));
}

TEST(JudgementSensitivity, NamesTheJudgementTheFitDependsOnMost) {
    // The 95 % point is given to one digit (±0.05): it moves the fit far
    // more than the median given to three.
    fit::FitOptions options;
    options.sensitivity = true;
    const fit::FitResult r = fit::FitJudgementText("q 50 0.201 q 95 0.5", options);
    ASSERT_EQ(r.outcome, fit::Outcome::Fit) << r.note;
    ASSERT_TRUE(r.sensitivity);
    ASSERT_EQ(r.sensitivity->judgements.size(), 2u);
    EXPECT_EQ(fit::SensitivityText(*r.sensitivity), "depends most on: the 95 % quantile");
    for (const fit::JudgementSensitivity& j : r.sensitivity->judgements) {
        EXPECT_EQ(j.moves, 4);
        EXPECT_LE(j.a.low, static_cast<double>(r.a));
        EXPECT_GE(j.a.high, static_cast<double>(r.a));
        EXPECT_LT(j.n.low, j.n.high);
    }
}

// Several fits at once give what each gives alone.
TEST(JudgementFit, ConcurrentFitsAgreeWithSerialOnes) {
    const std::vector<std::string> lines = {"q 25 0.3 q 50 0.5 q 75 0.7", "mode 0.2 q 20 0.15",
                                            "within 0.2 0.6 90", "q 5 0.0001 q 95 0.001",
                                            "mean 0.2 q 90 0.4"};
    std::vector<fit::FitResult> serial;
    for (const auto& l : lines) serial.push_back(fit::FitJudgementText(l));
    std::vector<std::vector<fit::FitResult>> parallel(4);
    std::vector<std::thread> threads;
    for (auto& out : parallel) {
        threads.emplace_back([&out, &lines] {
            for (int round = 0; round < 3; ++round) {
                for (const auto& l : lines) out.push_back(fit::FitJudgementText(l));
            }
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& out : parallel) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].a, serial[i % lines.size()].a);
            EXPECT_EQ(out[i].b, serial[i % lines.size()].b);
            EXPECT_EQ(out[i].note, serial[i % lines.size()].note);
        }
    }
}

// A caller that shows only a, b and the verdict (vantrel-solve's tables)
// leaves out the fitted distribution's numbers: everything else it is given
// is the full fit's, to the bit, on every form (a conflict named included).
TEST(JudgementFit, LeavingOutTheFittedNumbersChangesNothingElse) {
    const std::vector<std::string> lines = {"q 25 0.3 q 50 0.5 q 75 0.7",
                                            "q 10 0.1 q 50 0.5 q 90 0.52",
                                            "mode 0.2 q 20 0.15",
                                            "mean 0.67 q 35.04 0.58",
                                            "within 0.2 0.6 90",
                                            "median 0.3 w 2 q 90 0.5 q 10 0.1",
                                            "mode 0 q 95 0.1",
                                            "q 25 0.2 q 25 0.2"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const fit::FitResult full = fit::FitJudgementText(line);
        const fit::FitResult bare =
            fit::FitJudgementText(line, fit::FitOptions{.fittedNumbers = false});
        EXPECT_EQ(bare.outcome, full.outcome);
        EXPECT_EQ(bare.a, full.a);
        EXPECT_EQ(bare.b, full.b);
        EXPECT_EQ(bare.note, full.note);
        EXPECT_EQ(bare.alternatives.size(), full.alternatives.size());
        EXPECT_EQ(fit::WorstMiss(bare), fit::WorstMiss(full));
        EXPECT_EQ(bare.conflict.has_value(), full.conflict.has_value());
        EXPECT_FALSE(bare.fitted.has_value());
        EXPECT_EQ(full.fitted.has_value(), fit::HasSolution(full.outcome));
    }
}

}  // namespace
