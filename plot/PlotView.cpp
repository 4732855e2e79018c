// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotView.h"

#include <QPainter>

namespace calculator {

// Holds a copy of the latest fit and view and paints them through plot::PaintFit when Qt asks; the
// setters store and schedule a repaint.
PlotView::PlotView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plot"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotView::SetFit(const fit::FitResult& result) {
    fit_ = result;
    update();
}

void PlotView::SetView(plot::View view) {
    view_ = view;
    update();
}

void PlotView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(font());
    const plot::Colors colors = plot::ColorsFor(palette());
    if (!fit_) {
        // With WA_OpaquePaintEvent Qt erases nothing first, so the state without a fit must fill
        // the whole widget itself.
        painter.fillRect(rect(), colors.background);
        return;
    }
    plot::PaintFit(painter, QRectF(rect()), *fit_, view_, colors);
}

}  // namespace calculator
