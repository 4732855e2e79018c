// SPDX-License-Identifier: GPL-3.0-or-later
// The fitter's searches: least squares global on sets no Beta meets (against
// tests/reference/least_squares_reference.R's dense grid polished in R),
// every root of a family found however close two lie, and the sensitivity
// against closed forms and the fits of the moved sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ReferenceTable.h"
#include "fit/IncompleteBeta.h"
#include "fit/JudgementFit.h"
#include "fit/ShapeBounds.h"
#include "platform/NumberText.h"

namespace {

double Relative(double got, double want) {
    return std::fabs(got - want) / std::fabs(want);
}

// Σ w (F(X) − P)² of the set at (a, b), with the weights as written.
double WeightedSum(const fit::JudgementSet& set, double a, double b) {
    double s = 0;
    for (const fit::Judgement& j : set.judgements) {
        const double r = boost::math::ibeta(a, b, j.x.value) - j.percent.value / 100;
        s += j.weight.value * r * r;
    }
    return s;
}

// The fitter's own incomplete beta is the library's routine with its
// factorials tabled once: the same doubles everywhere in the fitter's
// bounds (a, b from 1e-6 to 1e12), the series for one small and one large
// shape, the integer and half-integer shapes with their finite sums, and x
// near both ends included.
TEST(IncompleteBeta, IsTheLibraryRoutineToTheLastBit) {
    namespace bmp = boost::math::policies;
    using Policy =
        bmp::policy<bmp::promote_double<false>, bmp::domain_error<bmp::ignore_error>,
                    bmp::overflow_error<bmp::ignore_error>,
                    bmp::evaluation_error<bmp::ignore_error>, bmp::pole_error<bmp::ignore_error>,
                    bmp::underflow_error<bmp::ignore_error>, bmp::denorm_error<bmp::ignore_error>>;
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> logShape(std::log(1e-6), std::log(1e12));
    std::uniform_real_distribution<double> unit(0, 1);
    int differing = 0;
    for (int i = 0; i < 20000; ++i) {
        double a = std::exp(logShape(random));
        double b = std::exp(logShape(random));
        const double u = unit(random);
        const double x = i % 3 == 0 ? u * 1e-3 : (i % 3 == 1 ? 1 - u * 1e-3 : u);
        if (i % 7 == 0) a = std::floor(a) + (i % 2 == 0 ? 0.5 : 1.0);
        if (i % 11 == 0) b = std::floor(b) + 1;
        if (i % 13 == 0) a = 1;
        if (i % 17 == 0) b = 0.5;
        const double want = boost::math::ibeta(a, b, x, Policy());
        const double got = fit::IncompleteBeta(a, b, x);
        const bool same = got == want || (std::isnan(got) && std::isnan(want));
        if (!same && ++differing <= 5) {
            ADD_FAILURE() << "I_" << x << "(" << a << ", " << b << "): " << got << " against "
                          << want;
        }
    }
    EXPECT_EQ(differing, 0);
}

// The continued fraction the least-squares search bounds its cells with is
// within the error it allows for of the fitter's incomplete beta, over the
// search's whole box of shapes (below 0.01 it is that function).
// The largest difference from the library routine seen, and where.
struct WorstDifference {
    double value = 0;
    std::string where;
    void Note(double difference, double a, double b, double x) {
        if (difference <= value) return;
        value = difference;
        where = "I_" + std::to_string(x) + "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
    }
};

TEST(IncompleteBeta, FractionIsWithinItsErrorOfTheLibraryRoutine) {
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> logShape(std::log(1e-6), std::log(1e12));
    std::uniform_real_distribution<double> unit(0, 1);
    WorstDifference worst;
    for (int i = 0; i < 40000; ++i) {
        const double a = std::exp(logShape(random) * (i % 2 == 0 ? 1 : unit(random) * 0.4));
        const double b = std::exp(logShape(random) * (i % 3 == 0 ? 1 : unit(random) * 0.4));
        const double u = unit(random);
        // x anywhere, near the ends, and near the mean where the fraction
        // converges slowest.
        const double mean = a / (a + b);
        const double x =
            i % 4 == 0   ? u * 1e-3
            : i % 4 == 1 ? 1 - u * 1e-3
            : i % 4 == 2
                ? std::clamp(mean + (u - 0.5) * 4 * std::sqrt(mean * (1 - mean) / (a + b + 1)),
                             1e-300, 1 - 1e-16)
                : u;
        worst.Note(std::fabs(fit::IncompleteBetaFraction(a, b, x) - fit::IncompleteBeta(a, b, x)),
                   a, b, x);
    }
    std::printf("worst absolute difference %.3g at %s\n", worst.value, worst.where.c_str());
    EXPECT_LE(worst.value, fit::kIncompleteBetaFractionError) << worst.where;
}

// The corners of the least-squares search take the fraction for every
// shape: where a shape is below 0.01 it may differ by the larger error it
// declares, one small shape and one of any size, x anywhere and near the
// ends (where the small shape puts its mass).
TEST(IncompleteBeta, FractionForAnyShapeIsWithinTheErrorItDeclares) {
    std::mt19937_64 random(37);
    std::uniform_real_distribution<double> logSmall(std::log(1e-6), std::log(0.01));
    std::uniform_real_distribution<double> logAny(std::log(1e-6), std::log(1e12));
    std::uniform_real_distribution<double> unit(0, 1);
    WorstDifference worst;
    for (int i = 0; i < 40000; ++i) {
        double a = std::exp(logSmall(random));
        double b = std::exp(i % 3 == 0 ? logSmall(random) : logAny(random));
        if (i % 2 == 0) std::swap(a, b);
        const double u = unit(random);
        const double x = i % 4 == 0   ? std::pow(10.0, -300 * u)
                         : i % 4 == 1 ? 1 - u * 1e-3
                         : i % 4 == 2 ? u * 1e-3
                                      : u;
        if (!(x > 0 && x < 1)) continue;
        double error = -1;
        const double f = fit::IncompleteBetaFractionAnyShape(a, b, x, &error);
        const double exact = fit::IncompleteBeta(a, b, x);
        if (error == 0) {
            // Where the fraction fails, the library routine answers.
            EXPECT_TRUE(f == exact || (std::isnan(f) && std::isnan(exact))) << a << " " << b;
            continue;
        }
        ASSERT_EQ(error, fit::kSmallShapeFractionError) << a << " " << b << " " << x;
        if (std::isnan(exact)) continue;  // no bound either way
        worst.Note(std::fabs(f - exact), a, b, x);
    }
    std::printf("worst absolute difference %.3g at %s\n", worst.value, worst.where.c_str());
    EXPECT_LE(worst.value, fit::kSmallShapeFractionError) << worst.where;
}

// The search's corners work out the shapes' part of the fraction's leading
// term once and take each statement's X with its logarithms: every value is
// within the error it declares of the fitter's incomplete beta, and that
// error stays small (large shapes, where rounding in the exponent would cost
// more, go to the fraction of every shape), also when the fraction stops at
// a looser tolerance. Shapes over the whole box, both sides of the mean, x
// near the ends and near the mean.
TEST(IncompleteBeta, FractionAtSharedShapesIsWithinTheErrorItDeclares) {
    std::mt19937_64 random(41);
    std::uniform_real_distribution<double> logShape(std::log(1e-6), std::log(1e12));
    std::uniform_real_distribution<double> logModerate(std::log(0.05), std::log(500));
    std::uniform_real_distribution<double> unit(0, 1);
    WorstDifference worst;  // the largest difference less the error declared
    worst.value = -1;
    double largestDeclared = 0;
    int shared = 0;
    for (int i = 0; i < 6000; ++i) {
        const bool moderate = i % 3 != 0;
        const double a = std::exp(moderate ? logModerate(random) : logShape(random));
        const double b = std::exp(moderate ? logModerate(random) : logShape(random));
        const fit::FractionAtShapes shapes(a, b);
        const double mean = a / (a + b);
        const double spread = std::sqrt(mean * (1 - mean) / (a + b + 1));
        for (int j = 0; j < 8; ++j) {
            const double u = unit(random);
            const double x = j % 4 == 0   ? std::pow(10.0, -12 * u)
                             : j % 4 == 1 ? 1 - u * 1e-3
                             : j % 4 == 2
                                 ? std::clamp(mean + (u - 0.5) * 6 * spread, 1e-300, 1 - 1e-16)
                                 : u;
            if (!(x > 0 && x < 1)) continue;
            // The library's precision, and the looser ones a search asks for.
            const double tolerance = j % 4 == 0 ? 0.0 : std::pow(10.0, -7.0 - 2 * (j % 4 - 1));
            double error = -1;
            const double f = shapes.At(fit::FractionPoint(x), &error, tolerance);
            const double exact = fit::IncompleteBeta(a, b, x);
            ASSERT_GE(error, 0);
            largestDeclared = std::max(largestDeclared, error);
            if (std::isnan(exact)) continue;
            worst.Note(std::fabs(f - exact) - error, a, b, x);
            if (error != 0 && error < fit::kSmallShapeFractionError) ++shared;
        }
    }
    std::printf("worst excess over the declared error %.3g at %s; largest declared %.3g\n",
                worst.value, worst.where.c_str(), largestDeclared);
    EXPECT_LE(worst.value, 0) << worst.where;
    EXPECT_LE(largestDeclared, fit::kSmallShapeFractionError + 2 * fit::kSharedShapesMostError +
                                   fit::kFractionToleranceCost * 1e-7);
    // Most moderate shapes take the shared leading term, not the fallback.
    EXPECT_GT(shared, 20000);
}

// a and b within `tolerance` (relative) of a reference row's second and
// third fields; `worst` keeps the largest error seen.
void ExpectShapesNear(double a, double b, const std::vector<std::string>& row, double tolerance,
                      double& worst) {
    for (const auto& [got, ref] : {std::pair{a, std::stod(row[1])}, {b, std::stod(row[2])}}) {
        EXPECT_LE(Relative(got, ref), tolerance) << got << " against " << ref;
        worst = std::max(worst, Relative(got, ref));
    }
}

TEST(LeastSquaresSearch, FindsTheGlobalMinimumOfSetsNoBetaMeets) {
    const auto rows = testsupport::ReadReferenceTable(VANTREL_LEAST_SQUARES_TABLE);
    ASSERT_GE(rows.size(), 40u) << "table " << VANTREL_LEAST_SQUARES_TABLE << " missing or short";
    double worst = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        SCOPED_TRACE(row[0]);
        const fit::JudgementParse parse = fit::ParseJudgements(row[0]);
        ASSERT_TRUE(parse.ok()) << parse.error;
        const fit::FitResult r = fit::FitJudgements(parse.set);
        EXPECT_EQ(r.outcome, fit::Outcome::Approximate) << r.note;
        EXPECT_EQ(r.method, "least squares");
        const double a = static_cast<double>(r.a);
        const double b = static_cast<double>(r.b);
        // Never above the reference's sum, and at the same Beta.
        const double sum = WeightedSum(parse.set, a, b);
        const double want = std::stod(row[3]);
        EXPECT_LE(sum, want * (1 + 1e-12)) << "Beta(" << a << ", " << b << ")";
        ExpectShapesNear(a, b, row, 1e-6, worst);
    }
    std::printf("worst relative error in a or b: %.3g\n", worst);
}

// At the bottom of its flat valley the least-squares answer is the point
// where the sum's gradient vanishes, to nine digits, not wherever the sum
// stopped falling (eighth digit).
TEST(LeastSquaresSearch, SettlesAtTheBottomOfAFlatMinimum) {
    const auto rows = testsupport::ReadReferenceTable(VANTREL_FLAT_MINIMA_TABLE);
    ASSERT_GE(rows.size(), 5u) << "table " << VANTREL_FLAT_MINIMA_TABLE << " missing or short";
    double worst = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        SCOPED_TRACE(row[0]);
        const fit::FitResult r = fit::FitJudgementText(row[0]);
        ASSERT_EQ(r.method, "least squares") << r.note;
        ExpectShapesNear(static_cast<double>(r.a), static_cast<double>(r.b), row, 1e-9, worst);
    }
    std::printf("worst relative error in a or b: %.3g\n", worst);
}

// The mass a box of shapes allows in an interval, per unit of logit, is at
// least the mass R's pbeta gives every Beta in the box there: both shapes
// tiny, both below 1, one below 1 and the other up to 1e6, intervals
// anywhere, narrow or wide. Where both shapes are tiny the bound is within
// a factor of about 1.3 of the truth, so one scaled down by that much fails.
TEST(ShapeBounds, MostMassPerLogitBoundsEveryIntervalsMass) {
    const auto rows = testsupport::ReadReferenceTable(VANTREL_INTERVAL_MASS_TABLE);
    ASSERT_GE(rows.size(), 1000u) << "table " << VANTREL_INTERVAL_MASS_TABLE << " missing or short";
    const auto logit = [](double x) { return std::log(x) - std::log1p(-x); };
    double largestShare = 0;  // of a mass in its bound
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 7u);
        std::array<double, 7> v{};
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::stod(row[i]);
        const double a1 = v[0], b1 = v[1], lo = v[4], hi = v[5], mass = v[6];
        const double bound = fit::MostMassPerLogit(a1, b1) * (logit(hi) - logit(lo));
        EXPECT_LE(mass, bound * (1 + 1e-9)) << "Beta(" << v[2] << ", " << v[3] << ") in a1 " << a1
                                            << ", b1 " << b1 << " on (" << lo << ", " << hi << "]";
        largestShare = std::max(largestShare, mass / bound);
    }
    std::printf("largest mass as a share of its bound: %.3f\n", largestShare);
    EXPECT_GT(largestShare, 0.75);
}

// The box that holds every Beta within two quantile bands holds the four
// Betas R finds through the bands' corners, and is wider only by the
// allowance for its own roots: X anywhere, close together or near an end,
// bands from 1e-5 wide to a third of the room, roots started where the
// search starts them, from a Beta within both bands. Bands that reach an
// end or each other give no box.
TEST(ShapeBounds, PairReachHoldsTheBetasThroughTheBandsCorners) {
    const auto rows = testsupport::ReadReferenceTable(VANTREL_PAIR_REACH_TABLE);
    ASSERT_GE(rows.size(), 50u) << "table " << VANTREL_PAIR_REACH_TABLE << " missing or short";
    const fit::ShapeBox limits{std::log(1e-6), std::log(1e12), std::log(1e-6), std::log(1e12)};
    double widest = 0;  // the most the box reaches past R's corners
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 12u);
        std::array<double, 12> v{};
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::stod(row[i]);
        const fit::QuantileBand lower{v[0], v[1], v[2]};
        const fit::QuantileBand upper{v[3], v[4], v[5]};
        const auto box = fit::PairReach(lower, upper, v[6], v[7], limits);
        ASSERT_TRUE(box.has_value())
            << "no box for " << row[0] << " " << row[1] << " " << row[3] << " " << row[4];
        // R's roots are good to about 1e-10 in ln a and ln b.
        constexpr double kR = 1e-8;
        EXPECT_LE(box->u0, v[8] + kR) << row[0] << " " << row[3];
        EXPECT_GE(box->u1, v[9] - kR) << row[0] << " " << row[3];
        EXPECT_LE(box->v0, v[10] + kR) << row[0] << " " << row[3];
        EXPECT_GE(box->v1, v[11] - kR) << row[0] << " " << row[3];
        widest =
            std::max({widest, v[8] - box->u0, box->u1 - v[9], v[10] - box->v0, box->v1 - v[11]});
    }
    std::printf("widest reach past the corners' Betas: %.3g\n", widest);
    EXPECT_LT(widest, 1e-3);

    struct Outside {
        const char* what;
        fit::QuantileBand lower, upper;
    };
    for (const Outside& c : {Outside{"lower band reaches 0", {0.2, 0.05, 0.05}, {0.6, 0.9, 0.01}},
                             Outside{"upper band reaches 1", {0.2, 0.1, 0.01}, {0.6, 0.9, 0.1}},
                             Outside{"bands meet", {0.2, 0.4, 0.06}, {0.6, 0.5, 0.05}},
                             Outside{"X not in order", {0.6, 0.1, 0.01}, {0.2, 0.9, 0.01}}}) {
        EXPECT_FALSE(fit::PairReach(c.lower, c.upper, 0, 0, limits).has_value()) << c.what;
    }
}

// The distribution function at X along a family, t = ln k.
struct Family {
    bool mode = true;
    double centre = 0.5;
    std::pair<double, double> Shapes(double t) const {
        const double k = std::exp(t);
        if (mode) return {1 + centre * k, 1 + (1 - centre) * k};
        return {centre * k, (1 - centre) * k};
    }
};

// Sets whose percentage lies just below (or above) the peak (dip) of F(X)
// along the family have two roots close together; every root a fine scan
// finds must be the answer or an alternative.
TEST(FamilyRoots, EveryRootAFineScanFindsIsReported) {
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    int close = 0;
    for (int trial = 0; trial < 80 && checked < 20; ++trial) {
        Family f;
        f.mode = trial % 2 == 0;
        f.centre = 0.05 + 0.9 * unit(random);
        const double x = std::clamp(f.centre * (0.5 + unit(random)), 0.01, 0.99);
        constexpr double kStep = 0.01;
        std::vector<double> ts;
        std::vector<double> fs;
        for (int n = 0; - 9.0 + n * kStep <= 20; ++n) {
            const double t = -9.0 + n * kStep;
            const auto [a, b] = f.Shapes(t);
            ts.push_back(t);
            fs.push_back(boost::math::ibeta(a, b, x));
        }
        // An interior extreme of F along the family.
        const auto peak = std::max_element(fs.begin() + 1, fs.end() - 1);
        const auto dip = std::min_element(fs.begin() + 1, fs.end() - 1);
        const bool useDip = trial % 4 >= 2;
        const auto extreme = useDip ? dip : peak;
        const bool interior = extreme[-1] != extreme[0] && extreme[1] != extreme[0] &&
                              (useDip ? extreme[0] < fs.front() && extreme[0] < fs.back()
                                      : extreme[0] > fs.front() && extreme[0] > fs.back());
        if (!interior || *extreme < 0.02 || *extreme > 0.98) continue;
        // P a little inside the extreme, written to 12 significant digits.
        const double depth = std::pow(10.0, -2 - 4 * unit(random));
        const std::string pText =
            platform::FormatGeneral(100 * (*extreme + (useDip ? depth : -depth)), 12, '.');
        const double p = std::stod(pText) / 100;
        std::vector<double> roots;
        for (std::size_t i = 0; i + 1 < fs.size(); ++i) {
            if ((fs[i] < p) != (fs[i + 1] < p)) roots.push_back(ts[i]);
        }
        const std::string line = std::string(f.mode ? "mode " : "mean ") +
                                 platform::FormatGeneral(f.centre, 17, '.') + " q " + pText + " " +
                                 platform::FormatGeneral(x, 17, '.');
        SCOPED_TRACE(line);
        const fit::FitResult r = fit::FitJudgementText(line);
        ASSERT_EQ(r.outcome, fit::Outcome::Fit) << r.note;
        std::vector<std::pair<double, double>> reported{
            {static_cast<double>(r.a), static_cast<double>(r.b)}};
        for (const fit::Alternative& alt : r.alternatives) reported.emplace_back(alt.a, alt.b);
        EXPECT_GE(reported.size(), roots.size());
        for (const double t : roots) {
            // The reported member between the scan's two points.
            const std::pair<double, double> low = f.Shapes(t);
            const std::pair<double, double> high = f.Shapes(t + kStep);
            const double a0 = low.first, b0 = low.second, a1 = high.first, b1 = high.second;
            const bool found = std::any_of(reported.begin(), reported.end(), [&](const auto& ab) {
                return ab.first >= a0 * (1 - 1e-12) && ab.first <= a1 * (1 + 1e-12) &&
                       ab.second >= b0 * (1 - 1e-12) && ab.second <= b1 * (1 + 1e-12);
            });
            EXPECT_TRUE(found) << "no reported Beta near Beta(" << a0 << ", " << b0 << ")";
        }
        // The answer is the most concentrated.
        const double total = static_cast<double>(r.a) + static_cast<double>(r.b);
        for (const auto& [a, b] : reported) EXPECT_LE(a + b, total * (1 + 1e-12));
        ++checked;
        if (roots.size() >= 2 && roots[1] - roots[0] < 0.5) ++close;
    }
    EXPECT_GE(checked, 15);
    EXPECT_GE(close, 5) << "too few sets with two roots within a step of the old grid";
}

// The moments fit moves as its closed form does: mean 0.3 ± 0.05 and sd
// 0.1 ± 0.05 (half a unit of the last digit written), n = m(1 − m)/s² − 1.
TEST(JudgementSensitivity, MomentsMoveAsTheirClosedForm) {
    const fit::FitResult r =
        fit::FitJudgementText("mean 0.3 sd 0.1", fit::FitOptions{.sensitivity = true});
    ASSERT_EQ(r.outcome, fit::Outcome::Fit) << r.note;
    ASSERT_TRUE(r.sensitivity);
    ASSERT_EQ(r.sensitivity->judgements.size(), 2u);
    const auto shapes = [](double m, double s) {
        const double n = m * (1 - m) / (s * s) - 1;
        return std::pair{m * n, (1 - m) * n};
    };
    const std::vector<std::vector<std::pair<double, double>>> moves = {
        {shapes(0.25, 0.1), shapes(0.3, 0.1), shapes(0.35, 0.1)},
        {shapes(0.3, 0.05), shapes(0.3, 0.1), shapes(0.3, 0.15)}};
    for (std::size_t i = 0; i < 2; ++i) {
        const fit::JudgementSensitivity& js = r.sensitivity->judgements[i];
        EXPECT_EQ(js.moves, 2);
        double aLow = INFINITY, aHigh = 0, bLow = INFINITY, bHigh = 0;
        for (const auto& [a, b] : moves[i]) {
            aLow = std::min(aLow, a);
            aHigh = std::max(aHigh, a);
            bLow = std::min(bLow, b);
            bHigh = std::max(bHigh, b);
        }
        EXPECT_LE(Relative(js.a.low, aLow), 1e-12) << js.name;
        EXPECT_LE(Relative(js.a.high, aHigh), 1e-12) << js.name;
        EXPECT_LE(Relative(js.b.low, bLow), 1e-12) << js.name;
        EXPECT_LE(Relative(js.b.high, bHigh), 1e-12) << js.name;
    }
    EXPECT_EQ(fit::SensitivityText(*r.sensitivity), "depends most on: the sd");
}

// Each judgement's range is that of the fits of the sets with it moved:
// x by half its last digit, P by one point.
TEST(JudgementSensitivity, RangesAreThoseOfTheMovedSetsFits) {
    struct Case {
        std::string line;
        std::vector<std::vector<std::string>> moved;  // per judgement
    };
    const std::vector<Case> cases = {
        {"q 50 0.201 q 95 0.5",
         {{"q 49 0.201 q 95 0.5", "q 51 0.201 q 95 0.5", "q 50 0.2005 q 95 0.5",
           "q 50 0.2015 q 95 0.5"},
          {"q 50 0.201 q 94 0.5", "q 50 0.201 q 96 0.5", "q 50 0.201 q 95 0.45",
           "q 50 0.201 q 95 0.55"}}},
        {"mode 0.2 q 20 0.15",
         {{"mode 0.15 q 20 0.15", "mode 0.25 q 20 0.15"},
          {"mode 0.2 q 19 0.15", "mode 0.2 q 21 0.15", "mode 0.2 q 20 0.145",
           "mode 0.2 q 20 0.155"}}},
        // No member meets it: the fit is where F turns closest to 50 %.
        {"mode 0.1 q 50 0.05",
         {{"mode 0.05 q 50 0.05", "mode 0.15 q 50 0.05"},
          {"mode 0.1 q 49 0.05", "mode 0.1 q 51 0.05", "mode 0.1 q 50 0.045",
           "mode 0.1 q 50 0.055"}}},
        // No member meets it, and F turns inside each family: the moved
        // fits are where the moved F turns.
        {"mode 0.34 q 57.5 0.305",
         {{"mode 0.335 q 57.5 0.305", "mode 0.345 q 57.5 0.305"},
          {"mode 0.34 q 56.5 0.305", "mode 0.34 q 58.5 0.305", "mode 0.34 q 57.5 0.3045",
           "mode 0.34 q 57.5 0.3055"}}},
        {"mean 0.866 q 43.4 0.806",
         {{"mean 0.8655 q 43.4 0.806", "mean 0.8665 q 43.4 0.806"},
          {"mean 0.866 q 42.4 0.806", "mean 0.866 q 44.4 0.806", "mean 0.866 q 43.4 0.8055",
           "mean 0.866 q 43.4 0.8065"}}},
        // Moves that meet the next quantile's X or P leave no valid set and
        // are not counted.
        {"q 10 0.1 q 11 0.15 q 90 0.7",
         {{"q 10 0.05 q 11 0.15 q 90 0.7", "q 9 0.1 q 11 0.15 q 90 0.7"},
          {"q 10 0.1 q 11 0.145 q 90 0.7", "q 10 0.1 q 11 0.155 q 90 0.7",
           "q 10 0.1 q 12 0.15 q 90 0.7"}}},
        {"q 10 0.1 w 2 q 50 0.2 q 60 0.25 q 95 0.6 w 0.5",
         {{"q 9 0.1 w 2 q 50 0.2 q 60 0.25 q 95 0.6 w 0.5",
           "q 11 0.1 w 2 q 50 0.2 q 60 0.25 q 95 0.6 w 0.5",
           "q 10 0.05 w 2 q 50 0.2 q 60 0.25 q 95 0.6 w 0.5",
           "q 10 0.15 w 2 q 50 0.2 q 60 0.25 q 95 0.6 w 0.5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fit::FitResult r =
            fit::FitJudgementText(c.line, fit::FitOptions{.sensitivity = true});
        ASSERT_TRUE(r.sensitivity) << r.note;
        for (std::size_t i = 0; i < c.moved.size(); ++i) {
            const fit::JudgementSensitivity& js = r.sensitivity->judgements[i];
            double low = static_cast<double>(r.a);
            double high = low;
            for (const std::string& m : c.moved[i]) {
                const fit::FitResult moved = fit::FitJudgementText(m);
                ASSERT_TRUE(fit::HasSolution(moved.outcome)) << m << ": " << moved.note;
                low = std::min(low, static_cast<double>(moved.a));
                high = std::max(high, static_cast<double>(moved.a));
            }
            EXPECT_EQ(js.moves, static_cast<int>(c.moved[i].size())) << js.name;
            EXPECT_LE(Relative(js.a.low, low), 1e-7) << js.name;
            EXPECT_LE(Relative(js.a.high, high), 1e-7) << js.name;
        }
    }
}

// Above eight quantiles the moves are taken to first order from the fit
// (linear in the set's size); they still agree with the moved sets' fits.
TEST(JudgementSensitivity, ManyQuantilesMoveAsTheMovedSetsFits) {
    // 20 quantiles of about Beta(3, 7), x to three digits.
    const std::vector<std::pair<std::string, std::string>> points = {
        {"3", "0.0830"}, {"8", "0.124"},  {"13", "0.152"}, {"18", "0.175"}, {"23", "0.195"},
        {"28", "0.214"}, {"33", "0.231"}, {"38", "0.248"}, {"43", "0.265"}, {"48", "0.281"},
        {"53", "0.298"}, {"58", "0.315"}, {"63", "0.333"}, {"68", "0.352"}, {"73", "0.372"},
        {"78", "0.395"}, {"83", "0.421"}, {"88", "0.453"}, {"93", "0.497"}, {"97", "0.561"}};
    const auto line = [&](std::size_t moved, const std::string& p, const std::string& x) {
        std::string out;
        for (std::size_t i = 0; i < points.size(); ++i) {
            out += "q " + (i == moved ? p : points[i].first) + " " +
                   (i == moved ? x : points[i].second) + " ";
        }
        return out;
    };
    const fit::FitResult r =
        fit::FitJudgementText(line(points.size(), "", ""), fit::FitOptions{.sensitivity = true});
    ASSERT_TRUE(r.sensitivity) << r.note;
    ASSERT_EQ(r.sensitivity->judgements.size(), points.size());
    for (const std::size_t i : {std::size_t{0}, std::size_t{9}, std::size_t{19}}) {
        const auto& [p, x] = points[i];
        const int pv = std::stoi(p);
        const double xv = std::stod(x);
        const double half = x.size() == 6 ? 0.00005 : 0.0005;
        std::vector<std::string> moved = {line(i, std::to_string(pv - 1), x),
                                          line(i, std::to_string(pv + 1), x),
                                          line(i, p, platform::FormatGeneral(xv - half, 15, '.')),
                                          line(i, p, platform::FormatGeneral(xv + half, 15, '.'))};
        double low = static_cast<double>(r.a);
        double high = low;
        for (const std::string& m : moved) {
            const fit::FitResult f = fit::FitJudgementText(m);
            ASSERT_TRUE(fit::HasSolution(f.outcome)) << f.note;
            low = std::min(low, static_cast<double>(f.a));
            high = std::max(high, static_cast<double>(f.a));
        }
        const fit::JudgementSensitivity& js = r.sensitivity->judgements[i];
        EXPECT_EQ(js.moves, 4);
        // To a twentieth of the range's own width (the first-order step
        // leaves out the curvature of the residuals, which are not 0 here).
        EXPECT_NEAR(js.a.low, low, 0.05 * (high - low)) << js.name;
        EXPECT_NEAR(js.a.high, high, 0.05 * (high - low)) << js.name;
    }
}

}  // namespace
