// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints a fitted Beta distribution with QPainter into any paint device: the
// window's plot, the PNG and SVG exports and the tests all go through here,
// so what is saved is what is shown.

#include <QColor>
#include <QString>

#include "fit/FitResult.h"

class QPainter;
class QPalette;
class QRectF;

namespace plot {

enum class View { Density, Cumulative };

// The plot's colours: the text and background from the palette (light or
// dark), the curve and the marks from a set colour-blind viewers can tell
// apart.
struct Colors {
    QColor background;
    QColor text;
    QColor grid;
    QColor curve;
    QColor lower;  // the lower statement
    QColor upper;  // the upper statement
    QColor mean;
    QColor interval;
};

Colors ColorsFor(const QPalette& palette);

// "5 % at or below 0.15 — fitted 5.0 %": a statement beside the fitted
// distribution's percentage at its x.
QString StatementLabel(const fit::Statement& statement, double fittedPercent);

// Paints the fit into rect with the painter's font; a result without a
// fitted distribution gets a line saying so. The painter's state is left as
// it was.
void PaintFit(QPainter& painter, const QRectF& rect, const fit::FitResult& result, View view,
              const Colors& colors);

}  // namespace plot
