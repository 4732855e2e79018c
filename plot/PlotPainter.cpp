// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>
#include <QRectF>
#include <algorithm>
#include <array>
#include <boost/math/distributions/beta.hpp>
#include <cmath>
#include <vector>

#include "platform/NumberText.h"
#include "plot/PlotGeometry.h"

namespace plot {
namespace {

// Mixes channel by channel: t = 0 gives a, t = 1 gives b, and white towards black at 0.12 gives
// 0.88 in each channel. The alpha of a and b is not carried over, so the result is opaque.
QColor Blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                            static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                            static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
}

QColor WithAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

QString Number(double value, int digits = 3) {
    return QString::fromStdString(NumberText(value, digits, platform::DecimalSeparator()));
}

QString Tick(double value, double step) {
    return QString::fromStdString(TickLabel(value, step, platform::DecimalSeparator()));
}

// The drawn value of a sampled curve at x, by straight lines between the
// samples (the samples are dense enough for that to be the curve).
double CurveAt(const std::vector<Point>& points, double x) {
    // The ends are held: an x before the first sample or past the last takes that sample's y, and
    // an empty curve gives 0. These exits also guarantee that the search below lands past the
    // first sample and before the end, so stepping back by one is valid.
    if (points.empty()) return 0;
    if (x <= points.front().x) return points.front().y;
    if (x >= points.back().x) return points.back().y;
    // Binary search, so the points must be in x order. For samples (0.2, 1) and (0.4, 3), x = 0.25
    // finds the second one, t becomes 0.25 and the result is 1.5.
    const auto after = std::lower_bound(points.begin(), points.end(), x,
                                        [](const Point& p, double v) { return p.x < v; });
    const Point& p1 = *after;
    const Point& p0 = *(after - 1);
    const double t = p1.x > p0.x ? (x - p0.x) / (p1.x - p0.x) : 0;
    return p0.y + t * (p1.y - p0.y);
}

// One statement with the percentage the fit gives it and its colour. The pointer refers into the
// fit result and owns nothing, so a mark is valid only as long as that result.
struct StatementMark {
    const fit::Statement* statement;
    double fitted;
    QColor color;
};

// Draws one fit in one view. Paint picks the x range, samples the curve, lets Layout turn ranges
// and font sizes into pixel mappings, and then runs the drawing steps, which share that state
// through the members. The steps depend on Layout having run and on result_.fitted being set, both
// of which Paint sees to.
class FitPainter {
  public:
    FitPainter(QPainter& painter, const QRectF& rect, const fit::FitResult& result, View view,
               const Colors& colors)
        : p_(painter), rect_(rect), result_(result), view_(view), colors_(colors) {}

    void Paint() {
        p_.fillRect(rect_, colors_.background);
        const double a = static_cast<double>(result_.a);
        const double b = static_cast<double>(result_.b);
        // The shape parameters are tested after conversion to double, so a value that turns
        // infinite or zero there is refused as well. Past this point the drawing steps dereference
        // result_.fitted without testing it again.
        if (!result_.fitted || !std::isfinite(a) || !std::isfinite(b) || a <= 0 || b <= 0) {
            p_.setPen(colors_.text);
            p_.drawText(rect_, Qt::AlignCenter | Qt::TextWordWrap,
                        QStringLiteral("No fitted distribution to draw."));
            return;
        }
        const std::array<double, 2> xs = {static_cast<double>(result_.statements.lower.x),
                                          static_cast<double>(result_.statements.upper.x)};
        // The statements' x values take part in the choice, so a statement near the mass can widen
        // the zoomed range. One that still falls outside is drawn at the edge by the steps below.
        range_ = ChooseXRange(a, b, xs);
        if (view_ == View::Density) {
            density_ = SampleDensity(a, b, range_.x);
            curve_ = &density_.points;
            yRange_ = {0, density_.height};
        } else {
            cumulative_ = SampleCumulative(a, b, range_.x);
            curve_ = &cumulative_;
            yRange_ = {0, 1};
        }
        // The order matters twice: the index is the label row above the plot, so the lower
        // statement gets the top row, and DrawShading walks the marks backwards to paint the upper
        // statement's area first.
        marks_ = {
            StatementMark{&result_.statements.lower, result_.fitted->lowerPercent, colors_.lower},
            StatementMark{&result_.statements.upper, result_.fitted->upperPercent, colors_.upper}};
        // Needs range_, yRange_ and view_ settled, because ticks, label widths and both mappings
        // come from them. The steps after it paint over one another: the grid lies under the
        // shading, the shading under the curve, and the axes cover the ends of the grid lines.
        Layout();
        DrawGrid();
        if (view_ == View::Density) {
            DrawShading();
            DrawCurve();
            DrawCut();
            DrawDensityStatements();
            DrawMean();
        } else {
            DrawCurve();
            DrawCumulativeStatements();
        }
        DrawAxes();
        DrawInterval();
    }

  private:
    void Layout() {
        const QFontMetricsF fm(p_.font());
        lineHeight_ = fm.height();
        ascent_ = fm.ascent();
        yTicks_ = Ticks(yRange_, 6);
        // Must be set before the loop below, since YLabel takes its number of decimals from
        // yStep_.
        yStep_ = TickStep(yRange_, 6);
        double labelWidth = 0;
        for (double v : yTicks_) labelWidth = std::max(labelWidth, fm.horizontalAdvance(YLabel(v)));
        // From the left: a line height for the turned y title, a gap of 6, the widest y label, and
        // another 6 that holds the tick marks.
        const double left = rect_.left() + lineHeight_ + 6 + labelWidth + 6;
        // Room for half of the last x label beyond the axis's end.
        const double lastLabel = fm.horizontalAdvance(Tick(range_.x.hi, TickStep(range_.x, 11)));
        const double right = rect_.right() - std::max(12.0, lastLabel / 2 + 6);
        // Two lines of statement labels above the plot.
        labelTop_ = rect_.top() + 6;
        const double top = labelTop_ + 2 * lineHeight_ + 6;
        // Below the axis: tick labels, the central 90 % bar, the axis title.
        const double bottom = rect_.bottom() - 3 * lineHeight_ - 18;
        // In a very small picture the margins could meet or cross. At least 10 pixels each way
        // keep the plot's width and height positive; what then sticks out is cut off by the clip
        // set in PaintFit.
        plot_ = QRectF(QPointF(left, top),
                       QPointF(std::max(left + 10, right), std::max(top + 10, bottom)));
        toX_ = Mapping(range_.x, {plot_.left(), plot_.right()});
        // The pixel ends are swapped because y grows downwards on screen. With a y range of 0 to
        // 4, the top at 50 and the bottom at 250, the value 1 lands at 200.
        toY_ = Mapping(yRange_, {plot_.bottom(), plot_.top()});
        // Allows about one tick per 80 pixels so that labels keep apart: a width of 560 gives at
        // most 7, 100 is raised to 2, and 1000 is held at 11.
        const int xCount = std::clamp(static_cast<int>(plot_.width() / 80), 2, 11);
        xTicks_ = Ticks(range_.x, xCount);
        xStep_ = TickStep(range_.x, xCount);
    }

    QPointF At(double x, double y) const { return {toX_(x), toY_(y)}; }

    QString YLabel(double v) const {
        // The step is scaled together with the value so the decimals fit the percentage: 0.4 at a
        // step of 0.2 becomes 40 at a step of 20, shown as "40 %".
        if (view_ == View::Cumulative) return Tick(100 * v, 100 * yStep_) + QStringLiteral(" %");
        return Tick(v, yStep_);
    }

    QPen Pen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine) const {
        QPen pen(color, width, style);
        // Flat caps end a line exactly at its end point, so a wide line such as the interval bar
        // does not reach past its values. Round joins keep a sharp peak in the curve from growing
        // a spike.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }

    void DrawGrid() {
        p_.setPen(Pen(colors_.grid, 1));
        for (double v : yTicks_) p_.drawLine(At(range_.x.lo, v), At(range_.x.hi, v));
        for (double v : xTicks_) p_.drawLine(At(v, yRange_.lo), At(v, yRange_.hi));
    }

    QPolygonF CurvePolygon(double upTo) const {
        QPolygonF polygon;
        for (const Point& pt : *curve_) {
            // Stopping at the first sample beyond upTo relies on the x order. The polygon may
            // therefore end a little short of upTo; DrawShading adds the exact end point itself.
            if (pt.x > upTo) break;
            polygon << At(pt.x, pt.y);
        }
        return polygon;
    }

    void DrawShading() {
        // The larger area first, so the smaller one stays visible on top.
        for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) {
            const double x = static_cast<double>(it->statement->x);
            // A statement at or before the left edge has no area in the drawn part. One beyond the
            // right edge is cut to the range below, which shades everything under the curve.
            if (x <= range_.x.lo) continue;
            const double end = std::min(x, range_.x.hi);
            QPolygonF area = CurvePolygon(end);
            // Closes the outline: the interpolated point on the curve at the statement's x,
            // straight down to the axis, then back to the range's left end, which is not 0 in a
            // zoomed plot.
            area << At(end, CurveAt(*curve_, end)) << At(end, 0) << At(range_.x.lo, 0);
            p_.setPen(Qt::NoPen);
            p_.setBrush(WithAlpha(it->color, 56));
            p_.drawPolygon(area);
        }
        p_.setBrush(Qt::NoBrush);
    }

    void DrawCurve() {
        p_.setPen(Pen(colors_.curve, 2.2));
        p_.drawPolyline(CurvePolygon(range_.x.hi));
    }

    // Where the density is held at the top of the plot, a gap in the top
    // edge with an arrow says it goes on upwards.
    void DrawCut() {
        if (!density_.capped) return;
        const double top = density_.height;
        std::vector<std::pair<double, double>> runs;
        for (const Point& pt : *curve_) {
            // Capped samples are held exactly at the height, so this keeps just those. Neighbours
            // no further apart than 1/200 of the range join into one run: over [0, 1], samples at
            // 0, 0.003, 0.998 and 1 make two runs and so two arrows.
            if (pt.y < top) continue;
            if (!runs.empty() && pt.x - runs.back().second <= range_.x.Width() / 200) {
                runs.back().second = pt.x;
            } else {
                runs.emplace_back(pt.x, pt.x);
            }
        }
        p_.setPen(Pen(colors_.curve, 1.6));
        for (const auto& [from, to] : runs) {
            const QPointF tip = At(0.5 * (from + to), top);
            const QPointF arrow[] = {tip + QPointF(-5, 9), tip + QPointF(0, 1),
                                     tip + QPointF(5, 9)};
            p_.drawPolyline(arrow, 3);
        }
        QString where;
        // An end is named only if its shape parameter is below 1 and the end itself is drawn. With
        // a and b both 0.5 over [0, 1] the text is "0 and 1"; if neither applies, the note gives
        // just the height of the cut.
        if (result_.a < 1 && range_.x.lo <= 0) where = QStringLiteral("0");
        if (result_.b < 1 && range_.x.hi >= 1)
            where += where.isEmpty() ? QStringLiteral("1") : QStringLiteral(" and 1");
        const QString note = where.isEmpty()
                                 ? QStringLiteral("density cut at %1").arg(YLabel(top))
                                 : QStringLiteral("density cut at %1: it has no bound at %2")
                                       .arg(YLabel(top), where);
        p_.setPen(colors_.text);
        const QFontMetricsF fm(p_.font());
        const double w = fm.horizontalAdvance(note);
        // Away from the cut: the body of the curve is lower there.
        const bool cutOnLeft =
            !runs.empty() && runs.front().first < range_.x.lo + 0.5 * range_.x.Width();
        const double x = cutOnLeft ? plot_.right() - w - 6 : plot_.left() + 6;
        p_.drawText(QPointF(x, plot_.top() + ascent_ + 4), note);
    }

    // The label band holds one line per statement; each label starts at
    // its line and is moved left where it would leave the picture.
    QPointF LabelPosition(int line, double anchorX, const QString& text) const {
        const QFontMetricsF fm(p_.font());
        const double w = fm.horizontalAdvance(text);
        double x = anchorX + 4;
        // In a picture from 0 to 400, a label 150 wide at anchor 300 would end at 454, past 396,
        // so it flips to the left of its line and starts at 146.
        if (x + w > rect_.right() - 4) x = anchorX - 4 - w;
        // If neither side fits, the label is pushed inside. The inner max keeps the upper bound
        // from falling below the lower one, which std::clamp does not allow; a label wider than
        // the picture then starts at the left margin and is clipped on the right.
        x = std::clamp(x, rect_.left() + 4, std::max(rect_.left() + 4, rect_.right() - 4 - w));
        return {x, labelTop_ + line * lineHeight_ + ascent_};
    }

    QString MarkText(const StatementMark& mark) const {
        // The text gives the statement's own x even when its line is drawn at the edge, so the
        // added side and arrow tell the reader that the line does not mark the true position.
        QString text = StatementLabel(*mark.statement, mark.fitted);
        switch (PlaceOf(static_cast<double>(mark.statement->x), range_.x)) {
            case Placement::BeforeRange:
                return QStringLiteral("\u25C2 ") + text + QStringLiteral(" (left of the plot)");
            case Placement::BeyondRange:
                return text + QStringLiteral(" (right of the plot) \u25B8");
            case Placement::Inside:
                break;
        }
        return text;
    }

    double EdgeX(double x) const { return std::clamp(x, range_.x.lo, range_.x.hi); }

    void DrawDensityStatements() {
        for (std::size_t i = 0; i < marks_.size(); ++i) {
            const StatementMark& mark = marks_[i];
            const double x = static_cast<double>(mark.statement->x);
            const double px = toX_(EdgeX(x));
            const bool inside = PlaceOf(x, range_.x) == Placement::Inside;
            p_.setPen(Pen(mark.color, 1.6, inside ? Qt::DashLine : Qt::DotLine));
            // The line starts halfway down its own label's row, linking the two: with rows of 20
            // pixels, 10 below labelTop_ for the first statement and 30 for the second. A dotted
            // line stands for an x outside the range.
            p_.drawLine(QPointF(px, labelTop_ + i * lineHeight_ + lineHeight_ * 0.5),
                        QPointF(px, plot_.bottom()));
            p_.setPen(mark.color);
            const QString text = MarkText(mark);
            p_.drawText(LabelPosition(static_cast<int>(i), px, text), text);
        }
    }

    void DrawMean() {
        const double mean = result_.fitted->mean;
        // A mean outside the zoomed range gets no marker at the edge, unlike the statements. NaN
        // fails the comparisons too and is skipped here.
        if (!range_.x.Contains(mean)) return;
        const QPointF base(toX_(mean), plot_.bottom());
        // The tip touches the axis at the mean and the body stands above it. The outline in the
        // background colour sets it off from the shading.
        const QPointF triangle[] = {base, base + QPointF(-6, -10), base + QPointF(6, -10)};
        p_.setPen(Pen(colors_.background, 1));
        p_.setBrush(colors_.mean);
        p_.drawPolygon(triangle, 3);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(colors_.mean);
        const QString text = QStringLiteral("mean ") + Number(mean);
        const QFontMetricsF fm(p_.font());
        const double w = fm.horizontalAdvance(text);
        double x = base.x() + 8;
        if (x + w > plot_.right()) x = base.x() - 8 - w;
        p_.drawText(QPointF(x, base.y() - 4), text);
    }

    void DrawCumulativeStatements() {
        for (std::size_t i = 0; i < marks_.size(); ++i) {
            const StatementMark& mark = marks_[i];
            const double x = static_cast<double>(mark.statement->x);
            const double q = mark.statement->percent / 100.0;
            // The dot sits at the stated percentage, not the fitted one, so for an x inside the
            // range its distance from the curve shows how far the fit misses the statement.
            const QPointF point = At(EdgeX(x), q);
            p_.setPen(Pen(mark.color, 1.3, Qt::DashLine));
            p_.drawLine(QPointF(plot_.left(), point.y()), point);
            p_.drawLine(point, QPointF(point.x(), plot_.bottom()));
            p_.setPen(Pen(colors_.background, 1.5));
            p_.setBrush(mark.color);
            p_.drawEllipse(point, 5, 5);
            p_.setBrush(Qt::NoBrush);
            p_.setPen(mark.color);
            const QString text = MarkText(mark);
            p_.drawText(LabelPosition(static_cast<int>(i), point.x(), text), text);
        }
    }

    void DrawAxes() {
        const QFontMetricsF fm(p_.font());
        p_.setPen(Pen(colors_.text, 1.2));
        p_.drawLine(plot_.bottomLeft(), plot_.bottomRight());
        p_.drawLine(plot_.bottomLeft(), plot_.topLeft());
        for (double v : xTicks_) {
            const double px = toX_(v);
            p_.drawLine(QPointF(px, plot_.bottom()), QPointF(px, plot_.bottom() + 4));
            const QString label = Tick(v, xStep_);
            const double w = fm.horizontalAdvance(label);
            p_.drawText(QPointF(px - w / 2, plot_.bottom() + 5 + ascent_), label);
        }
        for (double v : yTicks_) {
            const double py = toY_(v);
            p_.drawLine(QPointF(plot_.left() - 4, py), QPointF(plot_.left(), py));
            const QString label = YLabel(v);
            const double w = fm.horizontalAdvance(label);
            p_.drawText(QPointF(plot_.left() - 6 - w, py + ascent_ / 2 - 1), label);
        }
        // The y title, turned to run up the axis.
        const QString yTitle =
            view_ == View::Density ? QStringLiteral("density") : QStringLiteral("at or below x");
        p_.save();
        // After the quarter turn, text runs upwards and its ascent points left, so a baseline at 4
        // plus the ascent leaves a margin of 4. Drawing from minus half the width centres the
        // title on the plot's height; restore brings back the upright coordinates for the x title.
        p_.translate(rect_.left() + 4 + ascent_, plot_.center().y());
        p_.rotate(-90);
        p_.drawText(QPointF(-fm.horizontalAdvance(yTitle) / 2, 0), yTitle);
        p_.restore();

        QString xTitle = QStringLiteral("x");
        if (range_.zoomed) {
            // The longest wording that fits under the plot, shortest last.
            const QString span = QStringLiteral("%1 \u2013 %2")
                                     .arg(Tick(range_.x.lo, xStep_), Tick(range_.x.hi, xStep_));
            const QString wordings[] = {
                QStringLiteral("x, zoomed to %1 where nearly all the mass lies "
                               "(the whole range is 0 \u2013 1)")
                    .arg(span),
                QStringLiteral("x, zoomed to %1 where nearly all the mass lies").arg(span),
                QStringLiteral("x, zoomed to %1").arg(span),
            };
            const double room = rect_.width() - 8;
            // The fallback when not even the shortest wording fits: that wording with its end
            // elided. The loop replaces it with the first wording that fits.
            xTitle = fm.elidedText(wordings[2], Qt::ElideRight, static_cast<int>(room));
            for (const QString& wording : wordings) {
                if (fm.horizontalAdvance(wording) <= room) {
                    xTitle = wording;
                    break;
                }
            }
        }
        const double w = fm.horizontalAdvance(xTitle);
        const double titleY = rect_.bottom() - 6 - fm.descent();
        p_.drawText(QPointF(std::max(rect_.left() + 4, plot_.center().x() - w / 2), titleY),
                    xTitle);
    }

    // The central 90 % of the fitted distribution as a bar under the axis.
    void DrawInterval() {
        const double q05 = result_.fitted->quantile05;
        const double q95 = result_.fitted->quantile95;
        if (!std::isfinite(q05) || !std::isfinite(q95)) return;
        // The middle of the second row under the axis, below the tick labels: with a line height
        // of 16 that is 5 + 16 + 4 + 8 = 33 pixels down. Layout's bottom margin of three lines and
        // 18 pixels has to cover this row and the title.
        const double y = plot_.bottom() + 5 + lineHeight_ + 4 + lineHeight_ / 2;
        // Quantiles outside the drawn range put the bar's ends at the edge, while the text still
        // gives their real values.
        const double x0 = toX_(EdgeX(q05));
        const double x1 = toX_(EdgeX(q95));
        p_.setPen(Pen(colors_.interval, 3));
        p_.drawLine(QPointF(x0, y), QPointF(x1, y));
        p_.setPen(Pen(colors_.interval, 1.5));
        p_.drawLine(QPointF(x0, y - 5), QPointF(x0, y + 5));
        p_.drawLine(QPointF(x1, y - 5), QPointF(x1, y + 5));
        const QString text =
            QStringLiteral("central 90 %: %1 \u2013 %2").arg(Number(q05), Number(q95));
        const QFontMetricsF fm(p_.font());
        const double w = fm.horizontalAdvance(text);
        double x = x1 + 8;
        // Tries right of the bar, then left, then on it. With a picture from 0 to 400, a bar from
        // 60 to 380 and a text 150 wide, the right side would end at 538 and the left start at
        // -98, so the text is centred at 145.
        if (x + w > rect_.right() - 4) x = x0 - 8 - w;
        if (x < rect_.left() + 4) {
            // No room beside the bar: on it, on a patch of the background.
            x = std::max(rect_.left() + 4, (x0 + x1) / 2 - w / 2);
            p_.fillRect(QRectF(x - 4, y - lineHeight_ / 2, w + 8, lineHeight_), colors_.background);
        }
        p_.setPen(colors_.text);
        p_.drawText(QPointF(x, y + ascent_ / 2 - 1), text);
    }

    QPainter& p_;
    QRectF rect_;
    const fit::FitResult& result_;
    View view_;
    const Colors& colors_;

    XRange range_;
    DensityCurve density_;
    std::vector<Point> cumulative_;
    // Points at density_.points or cumulative_, whichever Paint filled, so the curve steps need
    // not know the view. Null until then.
    const std::vector<Point>* curve_ = nullptr;
    Interval yRange_;
    std::array<StatementMark, 2> marks_{};

    QRectF plot_;
    double labelTop_ = 0;
    double lineHeight_ = 12;
    double ascent_ = 10;
    // Mapping has no default constructor, so these are placeholders that Layout replaces.
    Mapping toX_{{0, 1}, {0, 1}};
    Mapping toY_{{0, 1}, {0, 1}};
    std::vector<double> xTicks_;
    std::vector<double> yTicks_;
    double xStep_ = 0.1;
    double yStep_ = 0.1;
};

}  // namespace

Colors ColorsFor(const QPalette& palette) {
    Colors c;
    c.background = palette.color(QPalette::Base);
    c.text = palette.color(QPalette::Text);
    c.grid = Blend(c.background, c.text, 0.12);
    // Judged by the background's lightness on a scale of 0 to 255, so it follows the palette
    // actually in use.
    const bool dark = c.background.lightness() < 128;
    // Okabe and Ito's colours; the curve's blue is lighter on a dark ground.
    c.curve = dark ? QColor(0x56, 0xB4, 0xE9) : QColor(0x00, 0x72, 0xB2);
    c.lower = QColor(0xD5, 0x5E, 0x00);
    c.upper = QColor(0x00, 0x9E, 0x73);
    c.mean = QColor(0xCC, 0x79, 0xA7);
    c.interval = Blend(c.background, c.text, 0.6);
    return c;
}

QString StatementLabel(const fit::Statement& statement, double fittedPercent) {
    return QStringLiteral("%1 % at or below %2 \u2014 fitted %3 %")
        .arg(statement.percent)
        .arg(QString::fromStdString(fit::XText(statement)),
             QString::fromStdString(fit::PercentText(fittedPercent)));
}

void PaintFit(QPainter& painter, const QRectF& rect, const fit::FitResult& result, View view,
              const Colors& colors) {
    // The save and restore pair gives the caller back its pen, brush, render hints and clip, which
    // the painting changes freely. The clip holds long labels and the minimum plot size inside
    // rect.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(rect);
    FitPainter(painter, rect, result, view, colors).Paint();
    painter.restore();
}

}  // namespace plot
