// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The judgements' plot on screen. A quantile's marker moves with the mouse
// (x in the density view; x and the percentage in the distribution
// function's view) or, once selected, with the arrow keys; Page Up and Page
// Down select another. The view shows each move at once and reports it; the
// fit that follows arrives through SetFit.

#include <QWidget>
#include <functional>
#include <optional>

#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "plot/JudgementPlot.h"

namespace plot {

class JudgementPlotView : public QWidget {
  public:
    explicit JudgementPlotView(QWidget* parent = nullptr);

    void SetFit(const fit::FitResult& result);
    // The fit drawn, with the results its markers are labelled with.
    const fit::FitResult& FitShown() const { return fit_; }
    void SetJudgements(const fit::JudgementSet& set);
    void SetView(View view);
    View ViewShown() const { return view_; }
    void SetSensitivityBand(bool on);
    bool SensitivityBand() const { return marks_.sensitivityBand; }

    void Select(std::optional<std::size_t> index);
    std::optional<std::size_t> Selected() const { return marks_.selected; }

    // Where the judgement's marker is on the widget now.
    std::optional<QPoint> MarkerPosition(std::size_t index) const;

    // How often the plot has been painted (the drag's redraw rate is
    // measured with it).
    long Paints() const { return paints_; }

    // A drag begins on a marker; each move of it, with the new judgement;
    // the drag ends. A key move is a whole move of its own.
    std::function<void(std::size_t)> OnDragStarted;
    std::function<void(std::size_t, const fit::Judgement&)> OnMoved;
    std::function<void(std::size_t)> OnDragFinished;
    std::function<void(std::size_t, const fit::Judgement&)> OnKeyMoved;
    std::function<void(std::optional<std::size_t>)> OnSelected;

    QSize sizeHint() const override { return {640, 400}; }
    QSize minimumSizeHint() const override { return {320, 220}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    JudgementFrame Frame() const;
    fit::Judgement MovedTo(const fit::Judgement& judgement, double x, double percent) const;

    fit::FitResult fit_;
    fit::JudgementSet set_;
    View view_ = View::Density;
    JudgementMarks marks_;
    std::optional<std::size_t> dragging_;
    long paints_ = 0;
};

}  // namespace plot
