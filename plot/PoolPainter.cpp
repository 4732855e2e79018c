// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PoolPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>

namespace plot {
namespace {

// Draws sampled density curves over one x axis with a legend, and works out the frame they share.
// FrameFor takes the x range and height from the Betas; the caller samples its curves over that
// range and hands both back in an Overlay. PaintOverlay measures the legend and the tick labels
// first, since their widths decide what is left for the plot, and then draws grid, curves, axes
// and legend. Its label and box lists run parallel to overlay.curves, so the three must keep one
// order.
QString Tick(double value, double step) {
    return QString::fromStdString(TickLabel(value, step, '.'));
}

}  // namespace

// The index wraps, so 8 gives the first colour again. QColor::fromRgb ignores the alpha byte,
// which is zero in these values, so the colours come out opaque.
QColor OverlayColor(std::size_t i) {
    // Okabe and Ito's colours, the fit plot's first.
    static constexpr std::array<QRgb, 8> kColors = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                                    0xE69F00, 0x56B4E9, 0x999933, 0x882255};
    return QColor::fromRgb(kColors[i % kColors.size()]);
}

OverlayFrame FrameFor(const std::vector<std::pair<double, double>>& betas) {
    OverlayFrame frame;
    frame.range = ChooseXRange(std::span<const std::pair<double, double>>(betas));
    // Starts from 0, not the struct's default 1, so the result is the largest of the curves'
    // heights rather than the larger of that and 1.
    frame.height = 0;
    for (const auto& [a, b] : betas) {
        const DensityCurve c = SampleDensity(a, b, frame.range.x);
        frame.height = std::max(frame.height, c.height);
        frame.capped = frame.capped || c.capped;
    }
    // With no Betas the height is still 0 here; 1 keeps the y range from being empty.
    if (!(frame.height > 0)) frame.height = 1;
    return frame;
}

QString LegendName(const OverlayCurve& curve) {
    return curve.chosen ? curve.label + QStringLiteral(" \u2014 the prior") : curve.label;
}

void PaintOverlay(QPainter& p, const QRectF& rect, const Overlay& overlay, const Colors& colors) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setClipRect(rect);
    p.fillRect(rect, colors.background);
    const QFontMetricsF fm(p.font());
    const double line = fm.height();
    const double ascent = fm.ascent();

    // The legend: a stroke and a name per curve, right of the plot, each
    // name whole, wrapped within a third of the picture's width.
    const double legendLabelWidth = std::max(40.0, rect.width() / 3 - 40);
    double legendWidth = 0;
    std::vector<QString> labels;
    std::vector<QRectF> labelBoxes;
    // The chosen curve's name is bold and so wider; measuring and drawing both take the font from
    // here so that they agree.
    const auto fontOf = [&p](const OverlayCurve& c) {
        QFont font = p.font();
        font.setBold(c.chosen);
        return font;
    };
    for (const OverlayCurve& c : overlay.curves) {
        labels.push_back(LegendName(c));
        const QFontMetricsF metrics(fontOf(c));
        // The height of 1e6 stands for no limit, so the box that comes back tells how tall the
        // wrapped name is.
        labelBoxes.push_back(metrics.boundingRect(QRectF(0, 0, legendLabelWidth, 1e6),
                                                  Qt::TextWordWrap | Qt::AlignLeft, labels.back()));
    }
    // Where the wrapped names would run below the picture, each name takes
    // one line, shortened with an ellipsis (a view shows the whole names in
    // its tooltip), so that every curve keeps its entry.
    double legendHeight = 0;
    // The same step per entry as in the drawing loop at the end, which starts at the top the next
    // test subtracts; change them together.
    for (const QRectF& box : labelBoxes) legendHeight += std::max(line, box.height()) + 4;
    if (legendHeight > rect.bottom() - (rect.top() + line + 12)) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QFontMetricsF metrics(fontOf(overlay.curves[i]));
            labels[i] = metrics.elidedText(labels[i], Qt::ElideRight, legendLabelWidth);
            labelBoxes[i] = QRectF(0, 0, metrics.horizontalAdvance(labels[i]), line);
        }
    }
    for (const QRectF& box : labelBoxes) legendWidth = std::max(legendWidth, box.width());
    // The stroke takes 26 and the name starts at 32, so 36 covers both with 4 to spare.
    legendWidth += 36;

    const Interval yRange{0, overlay.height};
    const std::vector<double> yTicks = Ticks(yRange, 6);
    const double yStep = TickStep(yRange, 6);
    double yLabelWidth = 0;
    for (double v : yTicks)
        yLabelWidth = std::max(yLabelWidth, fm.horizontalAdvance(Tick(v, yStep)));
    const double left = rect.left() + line + 6 + yLabelWidth + 6;
    const double right = rect.right() - legendWidth - 16;
    const double top = rect.top() + line + 8;
    const double bottom = rect.bottom() - 2 * line - 14;
    // However small the picture, the plot stays at least 10 by 10, so neither mapping gets an
    // empty or reversed pixel interval.
    const QRectF plot(QPointF(left, top),
                      QPointF(std::max(left + 10, right), std::max(top + 10, bottom)));
    const Mapping toX(overlay.range.x, {plot.left(), plot.right()});
    // Pixels grow downwards, so the bottom edge is given first and larger densities land higher
    // up.
    const Mapping toY(yRange, {plot.bottom(), plot.top()});
    // About one tick per 60 pixels: a plot 300 wide asks for 5, one 100 wide for 2.
    const int xCount = std::clamp(static_cast<int>(plot.width() / 60), 2, 11);
    const std::vector<double> xTicks = Ticks(overlay.range.x, xCount);
    const double xStep = TickStep(overlay.range.x, xCount);

    p.setPen(QPen(colors.grid, 1));
    for (double v : yTicks) p.drawLine(QPointF(plot.left(), toY(v)), QPointF(plot.right(), toY(v)));
    for (double v : xTicks) p.drawLine(QPointF(toX(v), plot.top()), QPointF(toX(v), plot.bottom()));

    p.save();
    // Two pixels wider than the plot, so that a stroke running along the axis or the top edge is
    // not cut to its inner half.
    p.setClipRect(plot.adjusted(-2, -2, 2, 2));
    // The chosen prior last, on top of the others.
    std::vector<const OverlayCurve*> order;
    for (const OverlayCurve& c : overlay.curves)
        if (!c.chosen) order.push_back(&c);
    for (const OverlayCurve& c : overlay.curves)
        if (c.chosen) order.push_back(&c);
    for (const OverlayCurve* curve : order) {
        const OverlayCurve& c = *curve;
        QPolygonF polygon;
        for (const Point& pt : c.points) {
            polygon << QPointF(toX(pt.x), toY(std::min(pt.y, overlay.height)));
        }
        QPen pen(c.color, c.chosen ? c.width + 1.6 : c.width, c.style);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawPolyline(polygon);
    }
    p.restore();

    // Axes, ticks and titles.
    p.setPen(QPen(colors.text, 1.2));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    for (double v : xTicks) {
        const double px = toX(v);
        p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
        const QString label = Tick(v, xStep);
        p.drawText(QPointF(px - fm.horizontalAdvance(label) / 2, plot.bottom() + 5 + ascent),
                   label);
    }
    for (double v : yTicks) {
        const double py = toY(v);
        p.drawLine(QPointF(plot.left() - 4, py), QPointF(plot.left(), py));
        const QString label = Tick(v, yStep);
        p.drawText(QPointF(plot.left() - 6 - fm.horizontalAdvance(label), py + ascent / 2 - 1),
                   label);
    }
    const QString yTitle = QStringLiteral("density");
    p.save();
    // After the turn by -90 degrees the text runs upwards and its ascent points left, so the
    // baseline sits one ascent in from the edge.
    p.translate(rect.left() + 4 + ascent, plot.center().y());
    p.rotate(-90);
    p.drawText(QPointF(-fm.horizontalAdvance(yTitle) / 2, 0), yTitle);
    p.restore();
    QString xTitle = QStringLiteral("x");
    if (overlay.range.zoomed) {
        xTitle = QStringLiteral("x, zoomed to %1 \u2013 %2 where nearly all the mass lies")
                     .arg(Tick(overlay.range.x.lo, xStep), Tick(overlay.range.x.hi, xStep));
    }
    xTitle = fm.elidedText(xTitle, Qt::ElideRight, plot.width());
    p.drawText(QPointF(plot.center().x() - fm.horizontalAdvance(xTitle) / 2,
                       rect.bottom() - 6 - fm.descent()),
               xTitle);
    if (overlay.capped) {
        const QString note = QStringLiteral("densities cut at %1").arg(Tick(overlay.height, yStep));
        p.drawText(QPointF(plot.right() - fm.horizontalAdvance(note), rect.top() + 4 + ascent),
                   note);
    }

    // The legend.
    double y = plot.top() + 4;
    const double x0 = plot.right() + 16;
    for (std::size_t i = 0; i < overlay.curves.size(); ++i) {
        const OverlayCurve& c = overlay.curves[i];
        QPen pen(c.color, c.chosen ? c.width + 1.6 : c.width, c.style);
        p.setPen(pen);
        p.drawLine(QPointF(x0, y + line / 2), QPointF(x0 + 26, y + line / 2));
        p.setPen(colors.text);
        p.save();
        p.setFont(fontOf(c));
        // The width is the one the names were measured with, not the box's own, so the text wraps
        // at the same places and fits the height.
        const QRectF box(x0 + 32, y, legendLabelWidth, labelBoxes[i].height());
        p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft, labels[i]);
        p.restore();
        y += std::max(line, labelBoxes[i].height()) + 4;
    }
    p.restore();
}

}  // namespace plot
