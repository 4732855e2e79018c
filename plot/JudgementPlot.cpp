// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/JudgementPlot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <cmath>
#include <limits>
#include <memory>

#include "fit/FitResult.h"
#include "platform/NumberText.h"

namespace plot {
namespace {

// The curves sampled lately, kept per thread: a repaint that only moves a
// marker (a drag between two fits, a change of selection) samples nothing
// again, and a new fit, range or view simply misses. Room for the fit, the
// "within" bands and the sensitivity band's moved fits.
struct SampledCurve {
    // a, b, range and density together form the key that Sampled looks up.
    double a = 0;
    double b = 0;
    Interval range;
    bool density = true;
    // Shared and const, so a curve a caller still holds outlives the overwriting of its slot.
    std::shared_ptr<const DensityCurve> curve;
};

// Looks for an entry with the same key and samples on a miss. The returned pointer keeps the curve
// alive by itself, so a later call may reuse the slot while the caller is still reading. For the
// cumulative case just the points are filled in, so height must not be read from such a curve.
std::shared_ptr<const DensityCurve> Sampled(double a, double b, Interval range, bool density) {
    constexpr std::size_t kKept = 48;
    thread_local std::vector<SampledCurve> kept;
    thread_local std::size_t next = 0;
    for (const SampledCurve& c : kept) {
        // The comparison is exact on purpose of correctness: a range that differs in its last bit
        // gives different points and has to be sampled anew.
        if (c.a == a && c.b == b && c.range.lo == range.lo && c.range.hi == range.hi &&
            c.density == density)
            return c.curve;
    }
    auto curve = std::make_shared<DensityCurve>();
    if (density) {
        *curve = SampleDensity(a, b, range);
    } else {
        curve->points = SampleCumulative(a, b, range);
    }
    SampledCurve entry{a, b, range, density, std::move(curve)};
    if (kept.size() < kKept) {
        kept.push_back(entry);
    } else {
        // Once 48 curves are kept, the oldest slot is overwritten. next runs from 0 to 47 and then
        // (47 + 1) % 48 returns it to 0.
        kept[next] = entry;
        next = (next + 1) % kKept;
    }
    // curve was moved into entry, and the vector took a copy of entry, so the pointer is still
    // here to return.
    return entry.curve;
}

std::shared_ptr<const DensityCurve> DensityOf(double a, double b, Interval range) {
    return Sampled(a, b, range, true);
}

std::shared_ptr<const DensityCurve> CumulativeOf(double a, double b, Interval range) {
    return Sampled(a, b, range, false);
}

constexpr double kReach = 9;  // pixels from a marker that still take it

// The tests run on the parameters after the cast to double, the same values that are drawn, so one
// that turns infinite or zero in the cast counts as unsolved. The comparison with 0 matters
// because a beta distribution needs both parameters positive.
bool Solved(const fit::FitResult& result) {
    const auto a = static_cast<double>(result.a);
    const auto b = static_cast<double>(result.b);
    return fit::HasSolution(result.outcome) && std::isfinite(a) && std::isfinite(b) && a > 0 &&
           b > 0;
}

// A median counts as 50 whatever its percent field holds.
double Percent(const fit::Judgement& j) {
    return j.kind == fit::JudgementKind::Median ? 50.0 : j.percent.value;
}

// Collects the places on the x axis that the frame hands to ChooseXRange along with the fit.
std::vector<double> JudgementXs(const fit::JudgementSet& set) {
    std::vector<double> xs;
    for (const fit::Judgement& j : set.judgements) {
        // An sd is a width and not a place on the axis, so it has no say in the range.
        if (j.kind == fit::JudgementKind::Sd) continue;
        if (j.kind == fit::JudgementKind::Roulette) {
            // The whole grid, so that its empty bins show too.
            if (!j.edges.empty()) {
                xs.push_back(j.edges.front().value);
                xs.push_back(j.edges.back().value);
            }
            continue;
        }
        xs.push_back(j.x.value);
        if (j.kind == fit::JudgementKind::Within) xs.push_back(j.upper.value);
    }
    return xs;
}

// A number in the labels' few digits, or in `digits` significant digits.
QString Short(double value, int digits = platform::kLabelDigits) {
    return QString::fromStdString(
        platform::NumberText(value, platform::DecimalSeparator(), digits));
}

QString Tick(double value, double step) {
    return QString::fromStdString(TickLabel(value, step, platform::DecimalSeparator()));
}

QString PercentNumber(double percent) {
    return QString::fromStdString(fit::PercentText(percent)) + QStringLiteral(" %");
}

// Matches on the stored index and not on the position in the list, so results may be missing or in
// another order. Gives null when there is none; otherwise the pointer is into `result` and lasts
// no longer than it does.
const fit::JudgementResult* ResultFor(const fit::FitResult& result, std::size_t index) {
    for (const fit::JudgementResult& r : result.judgements) {
        if (r.index == index) return &r;
    }
    return nullptr;
}

QPen Pen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, width, style);
    // Flat caps end a thick line exactly at its end points, so it does not run past the axis or
    // the marker it leads to.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A sampled curve's pen. Its segments are a pixel or two long, so a round
// join shows nothing a bevel does not, and costs the stroker an arc at
// every point: with the sensitivity band's curves that alone held a drag
// under 30 redraws a second.
QPen CurvePen(const QColor& color, double width) {
    QPen pen = Pen(color, width);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

QColor WithAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// The label of a judgement: what was asked beside what the fit gives.
QString Label(const fit::Judgement& j, const fit::JudgementResult* r) {
    // The asked side shows the judgement's own text, while the fitted side is formatted from a
    // number.
    const QString x = QString::fromStdString(j.x.text);
    QString asked;
    switch (j.kind) {
        case fit::JudgementKind::Quantile:
            // Both texts go in through one arg call, so a percent sign inside the first cannot be
            // taken for the place of the second. With 20 and 0.3 this reads "20 % at or below
            // 0.3".
            asked = QStringLiteral("%1 % at or below %2")
                        .arg(QString::fromStdString(j.percent.text), x);
            break;
        case fit::JudgementKind::Median:
            asked = QStringLiteral("median %1").arg(x);
            break;
        case fit::JudgementKind::Mode:
            asked = QStringLiteral("mode %1").arg(x);
            break;
        case fit::JudgementKind::Mean:
            asked = QStringLiteral("mean %1").arg(x);
            break;
        case fit::JudgementKind::Sd:
            asked = QStringLiteral("sd %1").arg(x);
            break;
        case fit::JudgementKind::Within:
            asked = QStringLiteral("%1 % within %2 \u2013 %3")
                        .arg(QString::fromStdString(j.percent.text), x,
                             QString::fromStdString(j.upper.text));
            break;
        case fit::JudgementKind::Roulette:
            asked = QStringLiteral("roulette: %1 chips in %2 bins")
                        .arg(Short(fit::RouletteTotal(j), 10))
                        .arg(j.chips.size());
            // A roulette has no single fitted number, so it returns from within its case and never
            // reaches the common ending below.
            if (r == nullptr) return asked;
            if (r->met) return asked + QStringLiteral(" \u2014 fitted within a chip's share");
            {
                QStringList missed;
                // Names the bins that were missed, the ones PaintJudgementFit outlines in red,
                // joined by commas.
                for (std::size_t k = 0; k < r->bins.size(); ++k) {
                    if (!r->bins[k].met) missed << QString::fromStdString(fit::BinName(j, k));
                }
                return asked + QStringLiteral(" \u2014 fitted: missed (in red) ") +
                       missed.join(QStringLiteral(", "));
            }
    }
    if (r == nullptr) return asked;
    // For these three kinds the fitted value is a percentage; for the mode, mean and sd it is a
    // number on the x scale, shown to 4 significant digits.
    const bool percent = j.kind == fit::JudgementKind::Quantile ||
                         j.kind == fit::JudgementKind::Median ||
                         j.kind == fit::JudgementKind::Within;
    return asked + QStringLiteral(" \u2014 fitted ") +
           (percent ? PercentNumber(r->fitted) : Short(r->fitted, 4));
}

}  // namespace

// Starts with the fit itself and adds two shapes for each judgement that was moved. With three
// judgements, one of them without moves, that makes 1 + 2 * 2 = 5 pairs before the filter below.
std::vector<std::pair<double, double>> BandShapes(const fit::FitResult& result) {
    std::vector<std::pair<double, double>> shapes;
    if (!result.sensitivity) return shapes;
    shapes.emplace_back(static_cast<double>(result.a), static_cast<double>(result.b));
    for (const fit::JudgementSensitivity& s : result.sensitivity->judgements) {
        if (s.moves == 0) continue;
        shapes.emplace_back(s.a.low, s.b.low);
        shapes.emplace_back(s.a.high, s.b.high);
    }
    // A beta distribution cannot be built from such a pair, so it is dropped here, before
    // SensitivityEdges and the frame use the list. The fit itself can drop out too, so callers
    // must not count on it being first.
    std::erase_if(shapes, [](const auto& ab) {
        return !(std::isfinite(ab.first) && std::isfinite(ab.second) && ab.first > 0 &&
                 ab.second > 0);
    });
    return shapes;
}

// Evaluates every shape at every x and keeps the smallest and largest value. The edges are
// therefore an envelope point by point and need not follow any one fit along its length.
BandEdges SensitivityEdges(const fit::FitResult& result, View view, Interval range, int count,
                           double cap) {
    BandEdges edges;
    const std::vector<std::pair<double, double>> shapes = BandShapes(result);
    // A single shape would give a band without thickness, and a count of 1 would divide by zero in
    // count - 1. Writing the width test as a negation also turns away NaN.
    if (shapes.size() < 2 || count < 2 || !(range.Width() > 0)) return edges;
    std::vector<boost::math::beta_distribution<double>> fits;
    for (const auto& [a, b] : shapes) fits.emplace_back(a, b);
    // With range [0, 1] and a count of 5, x takes the values 1e-9, 0.25, 0.5, 0.75 and 1 - 1e-9.
    for (int i = 0; i < count; ++i) {
        // The ends of [0, 1] held just inside, where every density is finite
        // or cut at the cap.
        const double x = std::clamp(range.lo + range.Width() * i / (count - 1), 1e-9, 1 - 1e-9);
        // Infinity and 0 are starting values that the first shape replaces, as neither a density
        // nor a probability is negative.
        double low = std::numeric_limits<double>::infinity();
        double high = 0;
        for (const auto& beta : fits) {
            const double y =
                view == View::Density ? boost::math::pdf(beta, x) : boost::math::cdf(beta, x);
            // The cut is applied before the minimum and maximum are taken, so the lower edge stays
            // at or under the cap as well.
            const double shown = std::isfinite(y) ? std::min(y, cap) : cap;
            low = std::min(low, shown);
            high = std::max(high, shown);
        }
        edges.xs.push_back(x);
        edges.low.push_back(low);
        edges.high.push_back(high);
    }
    return edges;
}

// Works in a fixed order, since each step needs the one before: the x range, then the y range from
// the densities over it, then the width of the y labels, and last the plot area that is left
// beside them.
JudgementFrame::JudgementFrame(const QRectF& rect, const QFont& font, const fit::FitResult& result,
                               const fit::JudgementSet& set, View view,
                               const JudgementMarks& marks) {
    const std::optional<Interval>& xRange = marks.xRange;
    valid_ = Solved(result);
    const std::vector<double> xs = JudgementXs(set);
    if (valid_) {
        range_ = ChooseXRange(static_cast<double>(result.a), static_cast<double>(result.b), xs);
    }
    // A held range wins over the chosen one, with or without a solution, and the zoom flag is
    // worked out again: [0.2, 0.6] is zoomed, [0, 1] is not.
    if (xRange) range_ = XRange{*xRange, xRange->lo > 0 || xRange->hi < 1};
    if (view == View::Cumulative || !valid_) {
        // Probabilities fill 0 to 1, and without a solution there is no density to take a height
        // from.
        yRange_ = {0, 1};
    } else {
        // Sampled over the same range that PaintJudgementFit uses, so the painting that follows
        // finds this curve already kept.
        double height =
            DensityOf(static_cast<double>(result.a), static_cast<double>(result.b), range_.x)
                ->height;
        // The band whole: as high as the highest of its fits (each at the
        // height its own curve is drawn to).
        if (marks.sensitivityBand)
            for (const auto& [a, b] : BandShapes(result))
                height = std::max(height, DensityOf(a, b, range_.x)->height);
        // A roulette's bars, as densities, up to twice the curve's peak.
        double bars = 0;
        for (const fit::Judgement& j : set.judgements) {
            if (j.kind != fit::JudgementKind::Roulette) continue;
            const double total = fit::RouletteTotal(j);
            // Bin i lies between edges i and i + 1, so a bin without a right edge is left out.
            for (std::size_t i = 0; i < j.chips.size() && i + 1 < j.edges.size(); ++i) {
                const double width = j.edges[i + 1].value - j.edges[i].value;
                // The bar's area equals the bin's share: 5 of 20 chips in a bin 0.1 wide give 5 /
                // 20 / 0.1 = 2.5.
                if (width > 0 && total > 0) bars = std::max(bars, j.chips[i].value / total / width);
            }
        }
        // Leaves 5 % above the tallest bar, within the limit. With a curve height of 3, bars of 4
        // give a top of 4.2, while bars of 10 give 6 and are cut off there.
        yRange_ = {0, std::max(height, std::min(bars * 1.05, 2 * height))};
    }
    const QFontMetricsF fm(font);
    lineHeight_ = fm.height();
    // At most 8 label lines are reserved; judgements after the eighth still get their marks but no
    // label.
    labelLines_ = static_cast<int>(std::min<std::size_t>(set.judgements.size(), 8));
    double labelWidth = 0;
    // Measures the very labels that PaintJudgementFit draws, so the count of 6 and the percent
    // form must stay the same in both places.
    for (double v : Ticks(yRange_, 6)) {
        const double step = TickStep(yRange_, 6);
        labelWidth = std::max(
            labelWidth, fm.horizontalAdvance(view == View::Cumulative
                                                 ? Tick(100 * v, 100 * step) + QStringLiteral(" %")
                                                 : Tick(v, step)));
    }
    if (marks.yLabelWidth) labelWidth = *marks.yLabelWidth;
    yLabelWidth_ = labelWidth;
    // From the left: one line height for the turned title, a gap of 6, the labels and another gap
    // of 6. A line height of 16 and labels 30 wide put the plot 58 pixels in.
    const double left = rect.left() + lineHeight_ + 6 + labelWidth + 6;
    const double right = rect.right() - 24;
    labelTop_ = rect.top() + 6;
    const double top = labelTop_ + labelLines_ * lineHeight_ + 8;
    // Two text lines stay free below the plot, for the tick labels and for the x title.
    const double bottom = rect.bottom() - 2 * lineHeight_ - 14;
    // A tiny rect still gets a plot area at least 10 pixels each way, which keeps the divisions in
    // XAt and YAt away from zero.
    area_ =
        QRectF(QPointF(left, top), QPointF(std::max(left + 10, right), std::max(top + 10, bottom)));
}

QPointF JudgementFrame::At(double x, double y) const {
    const Mapping toX(range_.x, {area_.left(), area_.right()});
    // The pixel interval is given bottom first, because pixel y grows downwards while data y grows
    // upwards.
    const Mapping toY(yRange_, {area_.bottom(), area_.top()});
    return {toX(x), toY(y)};
}

double JudgementFrame::XAt(double px) const {
    const double t = std::clamp((px - area_.left()) / area_.width(), 0.0, 1.0);
    return range_.x.lo + t * range_.x.Width();
}

double JudgementFrame::YAt(double py) const {
    // Measured up from the bottom edge, to match the turned y axis in At.
    const double t = std::clamp((area_.bottom() - py) / area_.height(), 0.0, 1.0);
    return yRange_.lo + t * yRange_.Width();
}

bool IsMovable(const fit::Judgement& judgement) {
    return judgement.kind == fit::JudgementKind::Quantile ||
           judgement.kind == fit::JudgementKind::Median;
}

// Used for both painting and hit testing, so a change here moves the handle and its target
// together.
QPointF MarkerPoint(const JudgementFrame& frame, const fit::Judgement& judgement, View view) {
    // A judgement outside a held or zoomed range keeps its handle at the plot's border, where it
    // can still be taken.
    const double x = std::clamp(judgement.x.value, frame.Range().x.lo, frame.Range().x.hi);
    if (view == View::Cumulative) return frame.At(x, Percent(judgement) / 100);
    // In the density view the handle sits on the line's top end.
    return {frame.At(x, 0).x(), frame.Area().top() + 6};
}

// Starts from the reach as the best distance so far, so a marker farther off than 9 pixels never
// becomes the answer.
std::optional<std::size_t> MarkerAt(const JudgementFrame& frame, const fit::JudgementSet& set,
                                    View view, QPointF point) {
    std::optional<std::size_t> best;
    double bestDistance = kReach;
    for (std::size_t i = 0; i < set.judgements.size(); ++i) {
        const fit::Judgement& j = set.judgements[i];
        if (!IsMovable(j)) continue;
        // In the density view a point 3 pixels beside the line and 200 below the handle is at
        // distance 3. Outside the plot's height, the straight distance to the handle counts
        // instead.
        const QPointF at = MarkerPoint(frame, j, view);
        // A density line takes the mouse along its whole height.
        const double distance = view == View::Density && point.y() >= frame.Area().top() - kReach &&
                                        point.y() <= frame.Area().bottom()
                                    ? std::abs(point.x() - at.x())
                                    : std::hypot(point.x() - at.x(), point.y() - at.y());
        // On equal distance the later judgement wins, which is also the one painted on top.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

QColor JudgementColor(std::size_t index) {
    // Okabe and Ito's colours without the curve's blue.
    static const QColor kColors[] = {QColor(0xD5, 0x5E, 0x00), QColor(0x00, 0x9E, 0x73),
                                     QColor(0xCC, 0x79, 0xA7), QColor(0xE6, 0x9F, 0x00),
                                     QColor(0x56, 0xB4, 0xE9), QColor(0x80, 0x80, 0x80)};
    // Six colours are used in turn, so the seventh judgement (index 6) has the first one's colour
    // again.
    return kColors[index % std::size(kColors)];
}

// Builds one frame and places everything through it, from back to front: grid, chips, "within"
// bands, sensitivity band, curve, marks with labels, axes. Moving a step changes what covers what.
void PaintJudgementFit(QPainter& p, const QRectF& rect, const fit::FitResult& result,
                       const fit::JudgementSet& set, View view, const Colors& colors,
                       const JudgementMarks& marks) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(rect);
    p.fillRect(rect, colors.background);
    // For a hit to match what is drawn, MarkerAt has to be given a frame built from the same rect,
    // font, result, set, view and marks.
    const JudgementFrame frame(rect, p.font(), result, set, view, marks);
    const QRectF area = frame.Area();
    const Interval xr = frame.Range().x;
    const Interval yr = frame.YRange();
    const QFontMetricsF fm(p.font());
    const double ascent = fm.ascent();
    const auto a = static_cast<double>(result.a);
    const auto b = static_cast<double>(result.b);

    // Grid and axes.
    const int xCount = std::clamp(static_cast<int>(area.width() / 80), 2, 11);
    // About one tick for every 80 pixels: a plot 400 wide asks for 5. Ticks and TickStep get the
    // same count so that labels and positions agree.
    const std::vector<double> xTicks = Ticks(xr, xCount);
    const double xStep = TickStep(xr, xCount);
    const std::vector<double> yTicks = Ticks(yr, 6);
    const double yStep = TickStep(yr, 6);
    p.setPen(Pen(colors.grid, 1));
    for (double v : yTicks) p.drawLine(frame.At(xr.lo, v), frame.At(xr.hi, v));
    for (double v : xTicks) p.drawLine(frame.At(v, yr.lo), frame.At(v, yr.hi));

    // A curve in pixels, with the points no one could see go dropped: a
    // quarter of a pixel is below what antialiasing shows.
    const auto curveOf = [&](double ca, double cb) {
        std::vector<Point> pixels;
        const auto add = [&](double x, double y) {
            const QPointF at = frame.At(x, y);
            pixels.push_back({at.x(), at.y()});
        };
        // A density can grow without bound near 0 or 1 when a parameter is below 1, so it is cut
        // at the top of the y range. The distribution function stays within 0 to 1 and needs no
        // cut.
        if (view == View::Density) {
            for (const Point& pt : DensityOf(ca, cb, xr)->points) add(pt.x, std::min(pt.y, yr.hi));
        } else {
            for (const Point& pt : CumulativeOf(ca, cb, xr)->points) add(pt.x, pt.y);
        }
        QPolygonF polygon;
        for (const Point& pt : Simplified(pixels, 0.25)) polygon << QPointF(pt.x, pt.y);
        return polygon;
    };

    // A roulette's chips as a histogram behind everything else: in the
    // density view each bin's bar is its share of the chips over its width,
    // so the fitted density lies over it; in the cumulative view a step at
    // each edge to the share of the chips up to it. Bins whose edge the fit
    // misses are outlined in red.
    for (std::size_t i = 0; i < set.judgements.size(); ++i) {
        const fit::Judgement& j = set.judgements[i];
        if (j.kind != fit::JudgementKind::Roulette || j.edges.size() < 2) continue;
        const double total = fit::RouletteTotal(j);
        // Without chips there are no shares to draw, and the division by total below would fail.
        if (!(total > 0)) continue;
        const fit::JudgementResult* r = ResultFor(result, i);
        const std::vector<double> shares = fit::RouletteShares(j);
        for (std::size_t k = 0; k < j.chips.size() && k + 1 < j.edges.size(); ++k) {
            const double lo = std::clamp(j.edges[k].value, xr.lo, xr.hi);
            const double hi = std::clamp(j.edges[k + 1].value, xr.lo, xr.hi);
            // The height is divided by the bin's full width and not by the clamped one, so zooming
            // into part of a bin leaves its bar as high as before.
            const double top =
                view == View::Density
                    ? std::min(j.chips[k].value / total / (j.edges[k + 1].value - j.edges[k].value),
                               yr.hi)
                    : shares[k + 1];
            // A bin without a result of its own is drawn as an ordinary one.
            const bool missed = r != nullptr && k < r->bins.size() && !r->bins[k].met;
            const QRectF bar(frame.At(lo, top), frame.At(hi, yr.lo));
            p.setPen(missed ? Pen(QColor(0xC0, 0x20, 0x20), 2.4) : Pen(JudgementColor(i), 1));
            p.setBrush(WithAlpha(JudgementColor(i), view == View::Density ? 90 : 50));
            p.drawRect(bar);
        }
        p.setBrush(Qt::NoBrush);
    }

    // "within" bands behind everything else.
    for (std::size_t i = 0; i < set.judgements.size(); ++i) {
        const fit::Judgement& j = set.judgements[i];
        if (j.kind != fit::JudgementKind::Within) continue;
        // Limits outside the shown range are drawn at its border.
        const double lo = std::clamp(j.x.value, xr.lo, xr.hi);
        const double hi = std::clamp(j.upper.value, xr.lo, xr.hi);
        QPolygonF band;
        // With a fit in the density view, the band is the area under the curve between the two
        // limits. Otherwise it is a plain strip over the full height.
        if (frame.Valid() && view == View::Density) {
            band << frame.At(lo, 0);
            // Sampled over the band's own interval, so every "within" judgement takes up an entry
            // of its own among the kept curves.
            for (const Point& pt : DensityOf(a, b, {lo, hi})->points)
                band << frame.At(pt.x, std::min(pt.y, yr.hi));
            band << frame.At(hi, 0);
        } else {
            band << frame.At(lo, yr.lo) << frame.At(lo, yr.hi) << frame.At(hi, yr.hi)
                 << frame.At(hi, yr.lo);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(WithAlpha(JudgementColor(i), 70));
        p.drawPolygon(band);
        p.setBrush(Qt::NoBrush);
        p.setPen(Pen(JudgementColor(i), 1.2, Qt::DashLine));
        p.drawLine(frame.At(lo, yr.lo), frame.At(lo, yr.hi));
        p.drawLine(frame.At(hi, yr.lo), frame.At(hi, yr.hi));
    }

    if (frame.Valid()) {
        if (marks.sensitivityBand) {
            // One filled envelope of the moved fits, behind the fit.
            const int count = std::clamp(static_cast<int>(area.width() / 2), 50, 800);
            // One x for every two pixels, from 50 up to 800: a plot 400 wide gets 200. The top of
            // the y range serves as the cap, so the envelope ends at the plot's upper border.
            const BandEdges edges = SensitivityEdges(result, view, xr, count, yr.hi);
            if (!edges.xs.empty()) {
                QPolygonF band;
                for (std::size_t i = 0; i < edges.xs.size(); ++i)
                    band << frame.At(edges.xs[i], edges.high[i]);
                // Goes back along the lower edge from right to left, which closes the outline
                // without crossing itself. The index is tested before it is lowered, so 3 points
                // are visited as 2, 1, 0 and the unsigned value does not wrap inside the loop.
                for (std::size_t i = edges.xs.size(); i-- > 0;)
                    band << frame.At(edges.xs[i], edges.low[i]);
                p.setPen(Pen(WithAlpha(colors.curve, 110), 1));
                p.setBrush(WithAlpha(colors.curve, 55));
                p.drawPolygon(band);
                p.setBrush(Qt::NoBrush);
            }
        }
        p.setPen(CurvePen(colors.curve, 2.2));
        p.drawPolyline(curveOf(a, b));
    } else {
        // The text stands in for the curve alone; the marks, labels and axes below are still
        // drawn.
        p.setPen(colors.text);
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("No fitted distribution to draw."));
    }

    // Each judgement's mark, and its label on a line of its own above.
    const boost::math::beta_distribution<double> beta(frame.Valid() ? a : 1, frame.Valid() ? b : 1);
    for (std::size_t i = 0; i < set.judgements.size(); ++i) {
        const fit::Judgement& j = set.judgements[i];
        const QColor color = JudgementColor(i);
        // With nothing selected the optional is empty and equals no index.
        const bool selected = marks.selected == i;
        switch (j.kind) {
            case fit::JudgementKind::Quantile:
            case fit::JudgementKind::Median: {
                const QPointF at = MarkerPoint(frame, j, view);
                p.setPen(Pen(color, selected ? 2.6 : 1.5, Qt::DashLine));
                if (view == View::Density) {
                    p.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
                } else {
                    // Leads from the y axis across to the point and from there down to the x axis,
                    // so both the percentage and the x can be read off.
                    p.drawLine(QPointF(area.left(), at.y()), at);
                    p.drawLine(at, QPointF(at.x(), area.bottom()));
                }
                // An outline in the background colour sets the handle apart from the lines that
                // run through it.
                p.setPen(Pen(colors.background, 1.5));
                p.setBrush(color);
                const double radius = selected ? 7 : 5;
                p.drawEllipse(at, radius, radius);
                p.setBrush(Qt::NoBrush);
                if (selected) {
                    p.setPen(Pen(colors.text, 1.2));
                    p.drawEllipse(at, radius + 3, radius + 3);
                }
                break;
            }
            case fit::JudgementKind::Mode:
            case fit::JudgementKind::Mean: {
                const double x = std::clamp(j.x.value, xr.lo, xr.hi);
                // The mark sits on the fitted curve. Without a solution it drops to the axis, and
                // beta, then built from 1 and 1 just to be constructible, is not read.
                const double y =
                    view == View::Density
                        ? (frame.Valid() ? std::min(boost::math::pdf(beta, x), yr.hi) : yr.lo)
                        : (frame.Valid() ? boost::math::cdf(beta, x) : yr.lo);
                const QPointF at = frame.At(x, y);
                p.setPen(Pen(colors.background, 1));
                p.setBrush(color);
                if (j.kind == fit::JudgementKind::Mode) {
                    const QPointF diamond[] = {at + QPointF(0, -7), at + QPointF(7, 0),
                                               at + QPointF(0, 7), at + QPointF(-7, 0)};
                    p.drawPolygon(diamond, 4);
                } else {
                    // The mean's triangle touches the x axis with its tip, and a dotted line joins
                    // it to the curve above.
                    const QPointF base(at.x(), area.bottom());
                    const QPointF triangle[] = {base, base + QPointF(-7, -12),
                                                base + QPointF(7, -12)};
                    p.drawPolygon(triangle, 3);
                    p.setPen(Pen(color, 1.2, Qt::DotLine));
                    p.drawLine(base, at);
                }
                p.setBrush(Qt::NoBrush);
                break;
            }
            case fit::JudgementKind::Sd: {
                // A bar of one sd each side of the fitted mean, under the axis.
                if (!frame.Valid() || !result.fitted) break;
                // The asked sd is laid off on both sides of the fitted mean: a mean of 0.4 and an
                // sd of 0.1 give a bar from 0.3 to 0.5.
                const double mean = result.fitted->mean;
                // The end strokes reach 5 pixels down from here, to 13 above the plot's bottom
                // edge, which just clears the mean's 12 pixel triangle.
                const double y = area.bottom() - 18;
                const QPointF from = {frame.At(std::clamp(mean - j.x.value, xr.lo, xr.hi), 0).x(),
                                      y};
                const QPointF to = {frame.At(std::clamp(mean + j.x.value, xr.lo, xr.hi), 0).x(), y};
                p.setPen(Pen(color, 2.5));
                p.drawLine(from, to);
                p.drawLine(from + QPointF(0, -5), from + QPointF(0, 5));
                p.drawLine(to + QPointF(0, -5), to + QPointF(0, 5));
                break;
            }
            // These two were drawn in the loops before the curve; what remains for them here is
            // the label.
            case fit::JudgementKind::Within:
            case fit::JudgementKind::Roulette:
                break;
        }
        if (static_cast<int>(i) < frame.LabelLines()) {
            const QString text = Label(j, ResultFor(result, i));
            p.setPen(color.darker(selected ? 140 : 115));
            const double w = fm.horizontalAdvance(text);
            double x = area.left() + 4;
            // An sd has no place on the axis and a roulette covers a whole grid, so their labels
            // start at the left of the plot.
            if (j.kind != fit::JudgementKind::Sd && j.kind != fit::JudgementKind::Roulette) {
                x = frame.At(std::clamp(j.x.value, xr.lo, xr.hi), 0).x() + 6;
                // A label that would run out on the right moves to the other side of its mark.
                // With the mark at 500, a width of 120 and the rect ending at 580, x goes from 506
                // to 374 and the text ends at 494.
                if (x + w > rect.right() - 4) x = x - 12 - w;
                // The inner max keeps the upper limit from falling below the lower one when the
                // label is wider than the rect, which std::clamp does not allow.
                x = std::clamp(x, rect.left() + 4, std::max(rect.left() + 4, rect.right() - 4 - w));
            }
            // drawText takes the baseline, hence the ascent added to the top of the line.
            p.drawText(
                QPointF(x, frame.LabelTop() + static_cast<double>(i) * frame.LineHeight() + ascent),
                text);
        }
    }

    // Axes, ticks and titles.
    p.setPen(Pen(colors.text, 1.2));
    // Drawn late so that the axes lie over the filled bars and bands.
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.bottomLeft(), area.topLeft());
    for (double v : xTicks) {
        const double px = frame.At(v, 0).x();
        p.drawLine(QPointF(px, area.bottom()), QPointF(px, area.bottom() + 4));
        const QString label = Tick(v, xStep);
        p.drawText(QPointF(px - fm.horizontalAdvance(label) / 2, area.bottom() + 5 + ascent),
                   label);
    }
    for (double v : yTicks) {
        const double py = frame.At(xr.lo, v).y();
        p.drawLine(QPointF(area.left() - 4, py), QPointF(area.left(), py));
        // Value and step are both scaled by 100, so 0.2 with a step of 0.2 is labelled as 20 with
        // a step of 20.
        const QString label = view == View::Cumulative
                                  ? Tick(100 * v, 100 * yStep) + QStringLiteral(" %")
                                  : Tick(v, yStep);
        // Right-aligned, ending 6 pixels left of the axis, in the room the frame measured for
        // these labels.
        p.drawText(QPointF(area.left() - 6 - fm.horizontalAdvance(label), py + ascent / 2 - 1),
                   label);
    }
    const QString yTitle =
        view == View::Density ? QStringLiteral("density") : QStringLiteral("at or below x");
    // The inner save and restore confine the rotation to this title; the x title below needs the
    // upright coordinates.
    p.save();
    p.translate(rect.left() + 4 + ascent, area.center().y());
    p.rotate(-90);
    // After the quarter turn the text's x direction runs up the page, so going back half its width
    // centres it on the plot's height.
    p.drawText(QPointF(-fm.horizontalAdvance(yTitle) / 2, 0), yTitle);
    p.restore();
    const QString xTitle = frame.Range().zoomed ? QStringLiteral("x, zoomed to %1 \u2013 %2")
                                                      .arg(Tick(xr.lo, xStep), Tick(xr.hi, xStep))
                                                : QStringLiteral("x");
    p.drawText(QPointF(area.center().x() - fm.horizontalAdvance(xTitle) / 2,
                       rect.bottom() - 6 - fm.descent()),
               xTitle);
    // Pairs with the save at the start, so a return added in between would leave the caller's
    // painter clipped.
    p.restore();
}

}  // namespace plot
