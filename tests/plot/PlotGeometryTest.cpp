// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's choices as numbers: the x range for each kind of shape, round
// ticks and their labels, the sampled density (finite, within its height,
// the peak found, the cut marked where the density has no bound) and the
// mapping onto pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/NumberText.h"
#include "plot/PlotGeometry.h"

namespace {

using plot::Interval;

// Shapes drawn by the window. Reference numbers are worked out by hand from
// the shape parameters (the normal approximation for the spike, exact for
// the uniform).
struct ShapeCase {
    const char* name;
    double a;
    double b;
    std::vector<double> statements;
    bool zoomed;
    bool capped;
    // Lies inside the chosen x range.
    std::vector<double> inside;
    // Lies outside it.
    std::vector<double> outside;
};

const ShapeCase kShapes[] = {
    // The calculator's first example: a < 1 and b < 1, unbounded at both ends.
    {"ordinary", 0.478103, 0.0614475, {0.15, 0.75}, false, true, {0, 0.15, 0.75, 1}, {}},
    {"a_below_1", 0.5, 3, {0.05, 0.5}, false, true, {0, 1}, {}},
    {"b_below_1", 3, 0.5, {0.5, 0.95}, false, true, {0, 1}, {}},
    {"both_below_1", 0.5, 0.5, {0.1, 0.9}, false, true, {0, 1}, {}},
    {"bell", 4, 6, {0.2, 0.6}, false, false, {0, 1}, {}},
    {"uniform", 1, 1, {0.25, 0.75}, false, false, {0, 1}, {}},
    // n = 262144: sd = 0.5 / sqrt(262145) = 0.000977, the 1e-4 tails
    // 3.7 sd either side of 0.5.
    {"n_262144",
     131072,
     131072,
     {0.5, 0.5001},
     true,
     false,
     {0.4964, 0.5, 0.5001, 0.5036},
     {0.49, 0.51}},
    // Statements far from the mass are not squeezed in.
    {"statements_outside", 131072, 131072, {0.2, 0.9}, true, false, {0.5}, {0.2, 0.9}},
    // The mass near 0: mean 4.31 / 8192 = 0.000526.
    {"near_zero", 4.31047, 8187.69, {0.0001, 0.001}, true, false, {0, 0.0001, 0.001}, {0.01}},
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, XRangeHoldsTheMassAndTheNearStatements) {
    const ShapeCase& c = GetParam();
    const plot::XRange range = plot::ChooseXRange(c.a, c.b, c.statements);
    EXPECT_EQ(range.zoomed, c.zoomed);
    EXPECT_GE(range.x.lo, 0);
    EXPECT_LE(range.x.hi, 1);
    EXPECT_LT(range.x.lo, range.x.hi);
    for (double x : c.inside) {
        EXPECT_EQ(plot::PlaceOf(x, range.x), plot::Placement::Inside) << x;
    }
    for (double x : c.outside) {
        EXPECT_NE(plot::PlaceOf(x, range.x), plot::Placement::Inside) << x;
    }
    if (c.zoomed) {
        // The ends are round values: whole ten-thousandths at these widths,
        // and exactly the doubles nearest them.
        for (double end : {range.x.lo, range.x.hi}) {
            EXPECT_EQ(end, std::round(end * 1e4) / 1e4) << end;
        }
    } else {
        EXPECT_EQ(range.x, (Interval{0, 1}));
    }
}

TEST_P(ShapeTest, DensityIsFiniteWithinItsHeightAndMarksTheCut) {
    const ShapeCase& c = GetParam();
    const plot::XRange range = plot::ChooseXRange(c.a, c.b, c.statements);
    const plot::DensityCurve curve = plot::SampleDensity(c.a, c.b, range.x);
    ASSERT_GE(curve.points.size(), 400u);
    EXPECT_EQ(curve.capped, c.capped);
    EXPECT_TRUE(std::isfinite(curve.height));
    EXPECT_GT(curve.height, 0);
    for (std::size_t i = 0; i < curve.points.size(); ++i) {
        const plot::Point& p = curve.points[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
        ASSERT_TRUE(range.x.Contains(p.x)) << p.x;
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.y, curve.height);
        if (i > 0) {
            ASSERT_GT(p.x, curve.points[i - 1].x);
        }
    }
    if (c.capped) {
        // The body stays readable: most of the curve lies well below the cap.
        const auto low = std::count_if(curve.points.begin(), curve.points.end(),
                                       [&](const plot::Point& p) { return p.y < curve.height; });
        EXPECT_GT(low, static_cast<long>(curve.points.size() * 9 / 10));
    }
}

// Distance from p to the segment from a to b, in the same units.
double SegmentDistance(plot::Point p, plot::Point a, plot::Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Every drawn shape's density in pixels of a 1000 by 600 plot keeps its ends
// and every point that would show: no point dropped lies further than the
// tolerance from the polyline that is drawn instead.
TEST_P(ShapeTest, SimplifiedCurveStaysWithinTheTolerance) {
    const ShapeCase& c = GetParam();
    const plot::XRange range = plot::ChooseXRange(c.a, c.b, c.statements);
    const plot::DensityCurve curve = plot::SampleDensity(c.a, c.b, range.x);
    std::vector<plot::Point> pixels;
    for (const plot::Point& p : curve.points)
        pixels.push_back(
            {1000 * (p.x - range.x.lo) / range.x.Width(), 600 * (1 - p.y / curve.height)});
    const double tolerance = 0.25;
    const std::vector<plot::Point> kept = plot::Simplified(pixels, tolerance);
    ASSERT_GE(kept.size(), 2U);
    EXPECT_EQ(kept.front().x, pixels.front().x);
    EXPECT_EQ(kept.back().x, pixels.back().x);
    std::size_t segment = 0;
    double worst = 0;
    for (const plot::Point& p : pixels) {
        while (segment + 2 < kept.size() && kept[segment + 1].x <= p.x) ++segment;
        worst = std::max(worst, SegmentDistance(p, kept[segment], kept[segment + 1]));
    }
    EXPECT_LE(worst, tolerance) << kept.size() << " of " << pixels.size() << " points kept";
}

TEST(Simplified, StraightRunsCollapseAndCornersAndGapsStay) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<plot::Point> points;
        std::vector<plot::Point> kept;
    };
    const Case cases[] = {
        {"a straight line keeps its ends", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {3, 3}}},
        {"a wobble under the tolerance goes",
         {{0, 0}, {1, 0.2}, {2, -0.2}, {3, 0}},
         {{0, 0}, {3, 0}}},
        {"a corner stays",
         {{0, 0}, {1, 0}, {2, 5}, {3, 0}, {4, 0}},
         {{0, 0}, {1, 0}, {2, 5}, {3, 0}, {4, 0}}},
        {"a point that is not a number stays",
         {{0, 0}, {1, nan}, {2, 0}},
         {{0, 0}, {1, nan}, {2, 0}}},
        {"two points are left alone", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
        {"ends that meet keep the loop", {{0, 0}, {1, 1}, {0, 0}}, {{0, 0}, {1, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<plot::Point> kept = plot::Simplified(c.points, 0.25);
        ASSERT_EQ(kept.size(), c.kept.size()) << c.name;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].x, c.kept[i].x) << c.name << ", point " << i;
            EXPECT_TRUE(kept[i].y == c.kept[i].y ||
                        (std::isnan(kept[i].y) && std::isnan(c.kept[i].y)))
                << c.name << ", point " << i;
        }
    }
    // A flat density needs no more than its two ends.
    std::vector<plot::Point> flat;
    for (const plot::Point& p : plot::SampleDensity(1, 1, {0, 1}).points)
        flat.push_back({1000 * p.x, 300});
    EXPECT_EQ(plot::Simplified(flat, 0.25).size(), 2U);
}

TEST_P(ShapeTest, CumulativeRisesFromZeroToOne) {
    const ShapeCase& c = GetParam();
    const std::vector<plot::Point> points = plot::SampleCumulative(c.a, c.b, {0, 1});
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.front().y, 0, 1e-12);
    EXPECT_NEAR(points.back().y, 1, 1e-12);
    for (std::size_t i = 1; i < points.size(); ++i) ASSERT_GE(points[i].y, points[i - 1].y);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The spike's top is sampled, not stepped over: the normal approximation
// gives 1 / (sd · sqrt(2π)) = 408.5 at sd = 0.5 / sqrt(262145).
TEST(Density, SpikePeakIsSampled) {
    const double xs[] = {0.5, 0.5001};
    const plot::XRange range = plot::ChooseXRange(131072, 131072, xs);
    const plot::DensityCurve curve = plot::SampleDensity(131072, 131072, range.x);
    double top = 0;
    for (const plot::Point& p : curve.points) top = std::max(top, p.y);
    EXPECT_NEAR(top, 408.5, 408.5 * 0.002);
    EXPECT_GE(curve.height, top);
    EXPECT_LE(curve.height, 1.6 * top);
}

// The uniform density is 1 everywhere.
TEST(Density, UniformIsFlat) {
    const plot::DensityCurve curve = plot::SampleDensity(1, 1, {0, 1});
    for (const plot::Point& p : curve.points) ASSERT_NEAR(p.y, 1, 1e-12);
    EXPECT_FALSE(curve.capped);
}

TEST(Density, InvalidShapesGiveNothingToDraw) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [a, b] : {std::pair{nan, 1.0}, {1.0, inf}, {0.0, 1.0}, {-1.0, 2.0}}) {
        EXPECT_TRUE(plot::SampleDensity(a, b, {0, 1}).points.empty());
        EXPECT_TRUE(plot::SampleCumulative(a, b, {0, 1}).empty());
        EXPECT_EQ(plot::ChooseXRange(a, b, {}).x, (Interval{0, 1}));
    }
}

struct TickCase {
    const char* name;
    Interval range;
    int maxTicks;
    std::vector<double> ticks;
    std::vector<std::string> labels;
};

const TickCase kTicks[] = {
    {"unit", {0, 1}, 6, {0, 0.2, 0.4, 0.6, 0.8, 1}, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
    {"unit_few", {0, 1}, 3, {0, 0.5, 1}, {"0.0", "0.5", "1.0"}},
    {"thousandths",
     {0, 0.005},
     6,
     {0, 0.001, 0.002, 0.003, 0.004, 0.005},
     {"0.000", "0.001", "0.002", "0.003", "0.004", "0.005"}},
    {"half_thousandths",
     {0, 0.0025},
     6,
     {0, 0.0005, 0.001, 0.0015, 0.002, 0.0025},
     {"0.0000", "0.0005", "0.0010", "0.0015", "0.0020", "0.0025"}},
    {"spike", {0.4961, 0.5039}, 6, {0.498, 0.5, 0.502}, {"0.498", "0.500", "0.502"}},
    {"density_height", {0, 2}, 6, {0, 0.5, 1, 1.5, 2}, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
    {"tall_density", {0, 420}, 6, {0, 100, 200, 300, 400}, {"0", "100", "200", "300", "400"}},
    {"tenths", {0.3, 0.7}, 5, {0.3, 0.4, 0.5, 0.6, 0.7}, {"0.3", "0.4", "0.5", "0.6", "0.7"}},
};

void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.name;
}

class TickTest : public testing::TestWithParam<TickCase> {};

TEST_P(TickTest, RoundValuesWithTheirLabels) {
    const TickCase& c = GetParam();
    const std::vector<double> ticks = plot::Ticks(c.range, c.maxTicks);
    // Exactly the doubles nearest the decimals, not sums of steps.
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_LE(static_cast<int>(ticks.size()), c.maxTicks);
    const double step = plot::TickStep(c.range, c.maxTicks);
    std::vector<std::string> labels;
    for (double t : ticks) labels.push_back(plot::TickLabel(t, step, '.'));
    EXPECT_EQ(labels, c.labels);
}

INSTANTIATE_TEST_SUITE_P(Ranges, TickTest, testing::ValuesIn(kTicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TickLabel, UsesTheDecimalSeparatorAndNeverWritesMinusZero) {
    EXPECT_EQ(plot::TickLabel(0.25, 0.05, ','), "0,25");
    EXPECT_EQ(plot::TickLabel(-1e-20, 0.1, '.'), "0.0");
    EXPECT_EQ(platform::NumberText(0.0614475123, ',', platform::kShortDigits), "0,0614475");
    EXPECT_EQ(platform::NumberText(262144, '.', platform::kShortDigits), "262144");
}

struct MappingCase {
    const char* name;
    double value;
    double pixel;
};

const MappingCase kMappings[] = {
    {"start", 0, 100},
    {"end", 1, 500},
    {"middle", 0.5, 300},
    {"outside_kept_near", 1.25, 600},
    {"far_outside_clamped", 1e300, 900},
    {"infinity", std::numeric_limits<double>::infinity(), 900},
    {"minus_infinity", -std::numeric_limits<double>::infinity(), -300},
    {"nan_at_start", std::numeric_limits<double>::quiet_NaN(), 100},
};

void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class MappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(MappingTest, MapsOntoPixelsAndStaysFinite) {
    const MappingCase& c = GetParam();
    const plot::Mapping map({0, 1}, {100, 500});
    EXPECT_DOUBLE_EQ(map(c.value), c.pixel);
    // The y axis runs upwards: the same map turned round.
    const plot::Mapping up({0, 1}, {500, 100});
    const double turned = up(c.value);
    EXPECT_TRUE(std::isfinite(turned));
    if (!std::isnan(c.value)) {
        EXPECT_DOUBLE_EQ(turned, 600 - c.pixel);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, MappingTest, testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using plot::Box;
using plot::Segment;

struct CrossCase {
    const char* name;
    Segment segment;
    bool crosses;
};

const CrossCase kCrossings[] = {
    {"through", {{5, -10}, {5, 30}}, true},
    {"diagonal_through_a_corner_region", {{-5, 5}, {5, -5}}, false},
    {"diagonal_across", {{-5, 12}, {15, 2}}, true},
    {"along_the_edge", {{0, -10}, {0, 30}}, false},
    {"ends_inside", {{5, 5}, {5, 100}}, true},
    {"beside", {{11, -10}, {11, 30}}, false},
    {"a_point_inside", {{5, 5}, {5, 5}}, true},
};

class CrossTest : public testing::TestWithParam<CrossCase> {};

TEST_P(CrossTest, OnlyThroughTheInsideCounts) {
    const Box box{0, 0, 10, 20};
    EXPECT_EQ(plot::Crosses(GetParam().segment, box), GetParam().crosses);
}

INSTANTIATE_TEST_SUITE_P(Segments, CrossTest, testing::ValuesIn(kCrossings),
                         [](const auto& info) { return std::string(info.param.name); });

// A row of 100 px with a line at x = 50 and an obstacle box at the right.
struct PlaceCase {
    const char* name;
    std::vector<double> widths;
    std::vector<plot::Spot> spots;
    int wording;
    double left;
    bool crowded;
};

const PlaceCase kPlacings[] = {
    // Right of the line: clear at once.
    {"first_spot", {30}, {{54, 0, false}, {46, 0, true}}, 0, 54, false},
    // Too wide for the right; left of the line instead.
    {"second_spot", {40}, {{54, 0, false}, {46, 0, true}}, 0, 6, false},
    // The long wording fits nowhere, the short one does.
    {"shortened", {60, 20}, {{54, 0, false}, {46, 0, true}}, 1, 54, false},
    // A box leaving the row is moved in along it, here across the line:
    // nothing is clear, so it stays there, crowded.
    {"moved_in_then_crowded", {70}, {{54, 0, false}}, 0, 30, true},
};

class PlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, TakesTheFirstClearWordingAndSpot) {
    const PlaceCase& c = GetParam();
    const std::vector<Segment> lines = {{{50, -5}, {50, 50}}};
    const std::vector<Box> boxes = {{90, 0, 100, 14}};
    const plot::LabelRequest request{c.widths, 14, c.spots, {0, 0, 100, 14}};
    const auto placed = plot::PlaceLabels({request}, lines, boxes, 1.5);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].wording, c.wording);
    EXPECT_DOUBLE_EQ(placed[0].box.left, c.left);
    EXPECT_EQ(placed[0].crowded, c.crowded);
    if (!c.crowded) {
        for (const Segment& line : lines) EXPECT_FALSE(plot::Crosses(line, placed[0].box));
        for (const Box& box : boxes) EXPECT_FALSE(box.Overlaps(placed[0].box));
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, PlaceTest, testing::ValuesIn(kPlacings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaceLabels, LaterLabelsAvoidEarlierOnesAndRowsMayTouch) {
    const plot::LabelRequest first{{40}, 14, {{0, 0, false}}, {0, 0, 100, 28}};
    // Its first spot is on the first label; its second is the next row.
    const plot::LabelRequest second{{40}, 14, {{10, 0, false}, {0, 14, false}}, {0, 0, 100, 28}};
    const auto placed = plot::PlaceLabels({first, second}, {}, {}, 1.5);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_DOUBLE_EQ(placed[0].box.top, 0);
    EXPECT_DOUBLE_EQ(placed[1].box.top, 14);
    EXPECT_FALSE(placed[0].box.Overlaps(placed[1].box));
    // A label without wordings is left out.
    const auto none =
        plot::PlaceLabels({plot::LabelRequest{{}, 14, {{0, 0, false}}, {}}}, {}, {}, 0);
    EXPECT_EQ(none[0].wording, -1);
}

}  // namespace
