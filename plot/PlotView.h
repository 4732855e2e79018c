// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plot on screen: paints the fit it is given with the widget's own
// palette and font, at whatever size the window gives it.

#include <QWidget>
#include <optional>

#include "fit/FitResult.h"
#include "plot/PlotPainter.h"

namespace calculator {

class PlotView : public QWidget {
  public:
    explicit PlotView(QWidget* parent = nullptr);

    void SetFit(const fit::FitResult& result);
    void SetView(plot::View view);
    plot::View View() const { return view_; }

    QSize sizeHint() const override { return {640, 400}; }
    QSize minimumSizeHint() const override { return {320, 220}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<fit::FitResult> fit_;
    plot::View view_ = plot::View::Density;
};

}  // namespace calculator
