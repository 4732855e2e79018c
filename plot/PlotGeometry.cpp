// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotGeometry.h"

#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/NumberText.h"

namespace plot {
namespace {

using Beta = boost::math::beta_distribution<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The mass left out at each end when looking for where the mass is.
constexpr double kTailMass = 1e-4;
// A mass narrower than this part of [0, 1] is drawn zoomed.
constexpr double kZoomBelowWidth = 0.4;
// Zoomed ranges wider than this after padding go back to all of [0, 1].
constexpr double kFullAboveWidth = 0.6;
// Sampling starts from this many equal pieces and halves a piece at most
// this often where a straight line misses the curve.
constexpr int kInitialPieces = 400;
constexpr int kMaxHalvings = 14;

bool ValidShape(double a, double b) {
    return std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0;
}

// The density at x; +inf where it has no bound (an end with a or b below 1).
double Density(const Beta& d, double x) {
    try {
        const double v = boost::math::pdf(d, x);
        return std::isnan(v) ? 0.0 : v;
    } catch (const std::overflow_error&) {
        return kInfinity;
    } catch (const std::exception&) {
        return 0.0;
    }
}

double Cumulative(const Beta& d, double x) {
    try {
        const double v = boost::math::cdf(d, x);
        return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    } catch (const std::exception&) {
        return x <= 0.5 ? 0.0 : 1.0;
    }
}

// Samples f over range: equal pieces first (and the given extra x values),
// then each piece halved while its midpoint lies further than tolerance from
// the straight line, values compared after clamping at top.
template <class F>
std::vector<Point> Adaptive(const F& f, Interval range, const std::vector<double>& extraX,
                            double tolerance, double top) {
    std::vector<double> xs;
    xs.reserve(kInitialPieces + 1 + extraX.size());
    for (int i = 0; i <= kInitialPieces; ++i)
        xs.push_back(range.lo + range.Width() * i / kInitialPieces);
    for (double x : extraX)
        if (range.Contains(x)) xs.push_back(x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    const auto clamped = [top](double y) { return std::min(y, top); };
    std::vector<Point> points;
    const auto refine = [&](auto&& self, Point p0, Point p1, int depth) -> void {
        const double xm = 0.5 * (p0.x + p1.x);
        if (depth < kMaxHalvings && xm > p0.x && xm < p1.x) {
            const Point pm{xm, f(xm)};
            const double straight = 0.5 * (clamped(p0.y) + clamped(p1.y));
            if (std::abs(clamped(pm.y) - straight) > tolerance) {
                self(self, p0, pm, depth + 1);
                self(self, pm, p1, depth + 1);
                return;
            }
        }
        points.push_back(p1);
    };
    Point previous{xs.front(), f(xs.front())};
    points.push_back(previous);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const Point next{xs[i], f(xs[i])};
        refine(refine, previous, next, 0);
        previous = next;
    }
    for (Point& p : points) p.y = clamped(p.y);
    return points;
}

// k steps as the double nearest the decimal: a whole number over a power of
// ten, so 0.3 is the double nearest 0.3, not 3 · 0.1.
double Multiple(long long k, double step) {
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    const double scale = std::pow(10.0, decimals);
    return static_cast<double>(k) * std::round(step * scale) / scale;
}

// The round value at or above top, on the ticks of [0, top].
double RoundedTop(double top) {
    if (!(top > 0) || !std::isfinite(top)) return 1;
    const double step = TickStep({0, top}, 6);
    return Multiple(static_cast<long long>(std::ceil(top / step - 1e-9)), step);
}

}  // namespace

namespace {

// Where Beta(a, b) has all but kTailMass at each end; empty when that is
// not known.
std::optional<Interval> MassOf(double a, double b) {
    if (!ValidShape(a, b)) return std::nullopt;
    try {
        const Beta d(a, b);
        const double lo = boost::math::quantile(d, kTailMass);
        const double hi = boost::math::quantile(boost::math::complement(d, kTailMass));
        if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return std::nullopt;
        return Interval{lo, hi};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The range about the mass, padded and at round ends, with the statements
// near it; all of [0, 1] when the mass is wide.
XRange AboutTheMass(Interval mass, std::span<const double> statementXs) {
    const XRange full{{0, 1}, false};
    const double massLo = mass.lo;
    const double massHi = mass.hi;
    const double width = massHi - massLo;
    if (width > kZoomBelowWidth) return full;

    // Statements near the mass are drawn where they are; ones far from it
    // are marked at the edge instead of squeezing the curve into a line.
    double lo = massLo;
    double hi = massHi;
    for (double x : statementXs) {
        if (std::isfinite(x) && x >= massLo - 2 * width && x <= massHi + 2 * width) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    const double pad = std::max(0.08 * (hi - lo), 1e-12);
    lo = std::max(0.0, lo - pad);
    hi = std::min(1.0, hi + pad);
    const double step = TickStep({lo, hi}, 6);
    lo = std::max(0.0, Multiple(static_cast<long long>(std::floor(lo / step + 1e-9)), step));
    hi = std::min(1.0, Multiple(static_cast<long long>(std::ceil(hi / step - 1e-9)), step));
    if (hi - lo > kFullAboveWidth || !(hi > lo)) return full;
    return {{lo, hi}, lo > 0 || hi < 1};
}

}  // namespace

XRange ChooseXRange(double a, double b, std::span<const double> statementXs) {
    const std::optional<Interval> mass = MassOf(a, b);
    if (!mass) return {{0, 1}, false};
    return AboutTheMass(*mass, statementXs);
}

XRange ChooseXRange(std::span<const std::pair<double, double>> betas) {
    std::optional<Interval> all;
    for (const auto& [a, b] : betas) {
        const std::optional<Interval> mass = MassOf(a, b);
        if (!mass) return {{0, 1}, false};
        all = all ? Interval{std::min(all->lo, mass->lo), std::max(all->hi, mass->hi)} : *mass;
    }
    if (!all) return {{0, 1}, false};
    return AboutTheMass(*all, {});
}

Placement PlaceOf(double x, const Interval& range) {
    if (x < range.lo) return Placement::BeforeRange;
    if (x > range.hi) return Placement::BeyondRange;
    return Placement::Inside;
}

DensityCurve SampleDensity(double a, double b, Interval range) {
    DensityCurve curve;
    if (!ValidShape(a, b) || !(range.Width() > 0)) return curve;
    const Beta d(a, b);
    const auto f = [&d](double x) { return Density(d, x); };

    // The peak is sampled where it is, however narrow.
    std::vector<double> extra;
    if (a > 1 && b > 1) extra.push_back((a - 1) / (a + b - 2));

    // A first look at the curve decides the height: its top with some room,
    // or, where the density has no bound at an end inside the range, a few
    // times the height of the body away from that end.
    const bool unboundedLo = a < 1 && range.lo <= 0;
    const bool unboundedHi = b < 1 && range.hi >= 1;
    const std::vector<Point> first = Adaptive(f, range, extra, kInfinity, kInfinity);
    const double endZone = 0.05 * range.Width();
    double body = 0;
    double highest = 0;
    for (const Point& p : first) {
        highest = std::max(highest, p.y);
        if (!std::isfinite(p.y)) continue;
        if (unboundedLo && p.x < range.lo + endZone) continue;
        if (unboundedHi && p.x > range.hi - endZone) continue;
        body = std::max(body, p.y);
    }
    if (unboundedLo || unboundedHi) {
        curve.height = RoundedTop(std::min(2.0 * body, highest));
    } else {
        curve.height = RoundedTop(1.05 * body);
    }
    curve.points = Adaptive(f, range, extra, curve.height / 600, curve.height);
    curve.capped = highest > curve.height;
    return curve;
}

std::vector<Point> SampleCumulative(double a, double b, Interval range) {
    if (!ValidShape(a, b) || !(range.Width() > 0)) return {};
    const Beta d(a, b);
    return Adaptive([&d](double x) { return Cumulative(d, x); }, range, {}, 1.0 / 1000, 1.0);
}

std::vector<Point> Simplified(const std::vector<Point>& points, double tolerance) {
    if (points.size() <= 2) return points;
    // Douglas and Peucker's: split a run at its farthest point until every
    // run is straight enough. An explicit stack keeps a long curve from a
    // deep recursion.
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> runs{{0, points.size() - 1}};
    while (!runs.empty()) {
        const auto [first, last] = runs.back();
        runs.pop_back();
        const Point& p0 = points[first];
        const Point& p1 = points[last];
        const double dx = p1.x - p0.x;
        const double dy = p1.y - p0.y;
        const double length = std::hypot(dx, dy);
        double farthest = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double ex = points[i].x - p0.x;
            const double ey = points[i].y - p0.y;
            const double distance =
                length > 0 ? std::abs(dx * ey - dy * ex) / length : std::hypot(ex, ey);
            // A point that is not a number is always kept.
            if (!(distance <= farthest)) {
                farthest =
                    std::isnan(distance) ? std::numeric_limits<double>::infinity() : distance;
                at = i;
            }
        }
        if (at != first && !(farthest <= tolerance)) {
            keep[at] = true;
            runs.emplace_back(first, at);
            runs.emplace_back(at, last);
        }
    }
    std::vector<Point> kept;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (keep[i]) kept.push_back(points[i]);
    return kept;
}

double TickStep(Interval range, int maxTicks) {
    const double width = range.Width();
    if (!(width > 0) || !std::isfinite(width)) return 1;
    const double raw = width / std::max(1, maxTicks - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * magnitude >= raw * (1 - 1e-9)) return m * magnitude;
    }
    return 10 * magnitude;
}

std::vector<double> Ticks(Interval range, int maxTicks) {
    const double step = TickStep(range, maxTicks);
    std::vector<double> ticks;
    const long long first = static_cast<long long>(std::ceil(range.lo / step - 1e-9));
    const long long last = static_cast<long long>(std::floor(range.hi / step + 1e-9));
    for (long long k = first; k <= last; ++k) ticks.push_back(Multiple(k, step));
    return ticks;
}

std::string TickLabel(double value, double step, char separator) {
    if (!std::isfinite(value)) return {};
    const int decimals =
        step > 0 ? std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9))) : 0;
    if (std::abs(value) < step * 1e-6) value = 0;  // no "-0"
    return platform::FixedText(value, decimals, separator);
}

double Mapping::operator()(double v) const {
    const double span = std::abs(pixels_.Width());
    const double low = std::min(pixels_.lo, pixels_.hi) - span;
    const double high = std::max(pixels_.lo, pixels_.hi) + span;
    if (std::isnan(v)) return pixels_.lo;
    const double width = data_.Width();
    const double t = width > 0 ? (v - data_.lo) / width : 0.5;
    const double p = pixels_.lo + t * (pixels_.hi - pixels_.lo);
    if (std::isnan(p)) return pixels_.lo;
    return std::clamp(p, low, high);
}

bool Box::Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

bool Box::Holds(const Box& inner) const {
    return inner.left >= left && inner.right <= right && inner.top >= top && inner.bottom <= bottom;
}

bool Crosses(const Segment& segment, const Box& box) {
    // The segment clipped to the box's inside (Liang and Barsky): it
    // crosses when a piece of positive length, or a point strictly inside,
    // is left.
    const double dx = segment.to.x - segment.from.x;
    const double dy = segment.to.y - segment.from.y;
    double enter = 0;
    double leave = 1;
    const auto clip = [&](double p, double q) {
        // p·t < q must hold inside.
        if (p == 0) return q > 0;
        const double t = q / p;
        if (p < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        return true;
    };
    if (!clip(-dx, segment.from.x - box.left) || !clip(dx, box.right - segment.from.x) ||
        !clip(-dy, segment.from.y - box.top) || !clip(dy, box.bottom - segment.from.y))
        return false;
    if (enter > leave) return false;
    const double t = 0.5 * (enter + leave);
    const double x = segment.from.x + t * dx;
    const double y = segment.from.y + t * dy;
    return x > box.left && x < box.right && y > box.top && y < box.bottom;
}

std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& labels,
                                     const std::vector<Segment>& lines,
                                     const std::vector<Box>& boxes, double clearance) {
    std::vector<PlacedLabel> placed;
    placed.reserve(labels.size());
    const auto free = [&](const Box& box) {
        const Box around{box.left - clearance, box.top - clearance, box.right + clearance,
                         box.bottom + clearance};
        for (const Segment& line : lines)
            if (Crosses(line, around)) return false;
        for (const Box& other : boxes)
            if (other.Overlaps(around)) return false;
        for (const PlacedLabel& other : placed)
            if (other.wording >= 0 && other.box.Overlaps(box)) return false;
        return true;
    };
    for (const LabelRequest& label : labels) {
        PlacedLabel result;
        for (std::size_t w = 0; w < label.widths.size() && result.wording < 0; ++w) {
            const double width = label.widths[w];
            if (!(width <= label.within.Width())) continue;
            for (const Spot& spot : label.spots) {
                double left = spot.endsAt ? spot.x - width : spot.x;
                left = std::clamp(left, label.within.left, label.within.right - width);
                const Box box{left, spot.top, left + width, spot.top + label.height};
                if (label.within.Holds(box) && free(box)) {
                    result = {static_cast<int>(w), box};
                    break;
                }
            }
        }
        if (result.wording < 0 && !label.widths.empty() && !label.spots.empty()) {
            // Nowhere clear (a picture smaller than the window allows): the
            // shortest wording at the first spot, crowded but there.
            const double width = label.widths.back();
            const Spot& spot = label.spots.front();
            double left = spot.endsAt ? spot.x - width : spot.x;
            left = std::max(label.within.left, std::min(left, label.within.right - width));
            result = {static_cast<int>(label.widths.size()) - 1,
                      {left, spot.top, left + width, spot.top + label.height},
                      true};
        }
        placed.push_back(result);
    }
    return placed;
}

}  // namespace plot
