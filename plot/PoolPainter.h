// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints several densities over one x axis with a legend: the experts' fits
// beside the pooled prior. The curves arrive sampled (plot/PlotGeometry.h
// samples a Beta; a pool samples its own density at those points), so the
// painter works for any mixture as well as for a single Beta.

#include <QColor>
#include <QString>
#include <vector>

#include "plot/PlotGeometry.h"
#include "plot/PlotPainter.h"

class QPainter;
class QRectF;

namespace plot {

struct OverlayCurve {
    QString label;
    // Finite points in x order, over the picture's range; values above the
    // picture's height are held at it.
    std::vector<Point> points;
    QColor color;
    Qt::PenStyle style = Qt::SolidLine;
    double width = 1.8;
    // The prior chosen: drawn wider, on top, and so named in the legend.
    bool chosen = false;
};

struct Overlay {
    XRange range;
    // The top of the y axis.
    double height = 1;
    // Some curve rises above `height` (the plot says so).
    bool capped = false;
    std::vector<OverlayCurve> curves;
};

// The i-th of the colours the overlay gives curves, from the same
// colour-blind-safe set as the fit plot's; it repeats after eight.
QColor OverlayColor(std::size_t i);

// The x range about where all of the Betas' mass is, and the y height above all
// their densities over it (capped where a density has no bound).
struct OverlayFrame {
    XRange range;
    double height = 1;
    bool capped = false;
};
OverlayFrame FrameFor(const std::vector<std::pair<double, double>>& betas);

// A curve's name as the legend gives it: the chosen prior's says so.
QString LegendName(const OverlayCurve& curve);

// Paints the curves with a legend to the right of the plot, each name whole
// (wrapped within a third of the picture's width). The painter's state is
// left as it was.
void PaintOverlay(QPainter& painter, const QRectF& rect, const Overlay& overlay,
                  const Colors& colors);

}  // namespace plot
