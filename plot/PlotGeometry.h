// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the distribution plot shows, worked out without any drawing: the x
// range (all of [0, 1], or the part where the mass is), the density's height
// (capped where the density has no bound), the sampled curves, round tick
// values with their labels, and the mapping from data to pixels. Plain
// functions of numbers, so the choices are tested on their own.

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace plot {

struct Interval {
    double lo = 0;
    double hi = 1;

    double Width() const { return hi - lo; }
    bool Contains(double v) const { return v >= lo && v <= hi; }
    bool operator==(const Interval&) const = default;
};

struct XRange {
    Interval x;
    // Narrower than [0, 1]: the axis says where the drawn part lies.
    bool zoomed = false;
};

// The x range for Beta(a, b): all of [0, 1] unless nearly all of the mass
// lies in a small part of it; then that part, widened to take in the
// statements near it, padded and rounded out to tick values. Invalid shape
// parameters give [0, 1].
XRange ChooseXRange(double a, double b, std::span<const double> statementXs);
// The same for several Betas drawn together: about where all of their mass
// is (the span of each one's), all of [0, 1] when that is wide.
XRange ChooseXRange(std::span<const std::pair<double, double>> betas);

// Where an x lies against the drawn range; a statement outside is drawn at
// the edge it lies beyond.
enum class Placement { Inside, BeforeRange, BeyondRange };
Placement PlaceOf(double x, const Interval& range);

struct Point {
    double x = 0;
    double y = 0;
};

struct DensityCurve {
    // Finite points in x order; values above `height` are held at it.
    std::vector<Point> points;
    // The top of the y axis: a round value above the curve, or the cap.
    double height = 1;
    // The density rises above `height` somewhere in the range (without
    // bound at an end when a or b is below 1): the plot marks the cut.
    bool capped = false;
};

// The density of Beta(a, b) over range, sampled more finely where the curve
// bends, so a narrow peak is never stepped over. Empty points for invalid
// shape parameters.
DensityCurve SampleDensity(double a, double b, Interval range);

// The distribution function of Beta(a, b) over range, sampled the same way.
std::vector<Point> SampleCumulative(double a, double b, Interval range);

// The points of a polyline that a reader can tell apart: every point that
// lies more than `tolerance` from the line its kept neighbours draw stays,
// and so do the ends. For curves already in pixels, where the flat tails
// and straight runs of a density need a handful of segments, not hundreds.
std::vector<Point> Simplified(const std::vector<Point>& points, double tolerance);

// The distance between round ticks (1, 2 or 5 times a power of ten) that
// puts at most maxTicks ticks in range (at least one interval).
double TickStep(Interval range, int maxTicks);

// The round values in range at TickStep apart, exact to the step's digits.
std::vector<double> Ticks(Interval range, int maxTicks);

// A tick value with as many decimals as its step needs, with the given
// decimal separator: 0.2 -> "0.2", 0.0005 -> "0.0005", 2 -> "2".
std::string TickLabel(double value, double step, char separator);

// A linear map from a data interval onto a pixel interval (either
// direction). Always finite: values far outside, infinities and NaN land at
// most a pixel span beyond the ends (NaN at the start).
class Mapping {
  public:
    Mapping(Interval data, Interval pixels) : data_(data), pixels_(pixels) {}
    double operator()(double v) const;

  private:
    Interval data_;
    Interval pixels_;
};

// A rectangle in pixels, y downwards.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double Width() const { return right - left; }
    // Overlapping with some area; boxes that only touch do not overlap.
    bool Overlaps(const Box& other) const;
    bool Holds(const Box& inner) const;
};

struct Segment {
    Point from;
    Point to;
};

// The segment passes through the inside of box (touching its edge is not
// crossing it).
bool Crosses(const Segment& segment, const Box& box);

// Where a label may go: its top at top and its left edge at x, or its right
// edge when endsAt.
struct Spot {
    double x = 0;
    double top = 0;
    bool endsAt = false;
};

struct LabelRequest {
    // The width of each wording, the preferred (longest) first.
    std::vector<double> widths;
    double height = 0;
    // The places to try, the preferred first. A box leaving `within` at the
    // side is moved in along its row.
    std::vector<Spot> spots;
    Box within;
};

struct PlacedLabel {
    // The index of the chosen wording; -1 for a label without wordings or
    // spots, which is left out.
    int wording = -1;
    Box box;
    // No spot was clear: the shortest wording at the first spot.
    bool crowded = false;
};

// Places the labels in order: each takes the first wording, and for it the
// first spot, whose box lies inside its `within`, with `clearance` around it
// crosses none of the lines and overlaps none of the boxes, and overlaps none
// of the labels placed before it (labels may touch: rows of text).
std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& labels,
                                     const std::vector<Segment>& lines,
                                     const std::vector<Box>& boxes, double clearance);

}  // namespace plot
