// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The roulette page: the selected expert places chips in the bins of a grid
// over the proportion's range, and sees the fitted Beta, scaled to chips per
// bin, over the histogram.
//
// The grid is set first (the range, 0 to 1 by default, and the number of
// bins, 10 by default) with the number of chips to place (20 by default);
// once a chip is placed they stay as they are until the chips are taken off
// again. A click in a column adds a chip there, a right-click or Shift+click
// takes one off; on the keyboard Left and Right choose the bin, Up, + and =
// add a chip, Down and - take one off. Every change goes to the document as
// one step to undo (OnEdit): the expert's judgements with the roulette in
// place, or without it once no chip is left. The fit of the expert's whole
// set runs off the GUI thread, only the latest counting; bins whose share
// the fit misses are outlined in red and named under the grid.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "fit/FitResult.h"
#include "judgements/LatestRequest.h"
#include "session/Document.h"

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace judgements {

// The grid itself: a column per bin, its chips as a stack, the fitted
// chips over them; takes the mouse and the keys.
class RouletteGrid : public QWidget {
  public:
    explicit RouletteGrid(QWidget* parent);

    struct Content {
        std::vector<double> edges;
        std::vector<int> chips;
        std::vector<double> fitted;  // empty without a fit
        std::vector<bool> missed;    // per bin, empty without a fit
        // The fitted Beta's a and b, to draw its density scaled to chips per
        // bin over bins of equal width.
        std::optional<std::pair<double, double>> beta;
        std::size_t chosen = 0;
    };
    void Set(Content content);
    const Content& Shown() const { return content_; }
    // The bin under an x in pixels.
    std::optional<std::size_t> BinAt(double x) const;
    // The middle of a bin's column, in pixels.
    QPointF ColumnCentre(std::size_t bin) const;

    std::function<void(std::size_t bin, int by)> OnPlace;
    std::function<void(std::size_t bin)> OnChoose;

    QSize sizeHint() const override { return {520, 260}; }
    QSize minimumSizeHint() const override { return {260, 110}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QRectF Area() const;
    double Top() const;
    Content content_;
};

class RoulettePage : public QWidget {
  public:
    explicit RoulettePage(QWidget* parent);
    ~RoulettePage() override;

    // The expert's roulette as the document holds it (or an empty grid as
    // the controls set it, when the expert has none).
    void Show(const session::Document& document, int current);

    // The expert's judgements as they are to become.
    std::function<void(std::vector<fit::Judgement>)> OnEdit;

    RouletteGrid* Grid() const { return grid_; }
    // The chips placed per bin, and the bin chosen.
    std::vector<int> Chips() const;
    std::size_t Chosen() const;
    // The latest fit of the expert's set with the roulette as shown; empty
    // while none has come (or the chips have none).
    const std::optional<fit::FitResult>& Fit() const { return fit_; }
    bool Fitting() const { return fits_.Busy(); }
    // What is written under the grid: chips left, the verdict, missed bins.
    QString Status() const;

    // Adds (+1) or takes off (-1) a chip in a bin, as the mouse and keys do.
    void Place(std::size_t bin, int by);

  private:
    void GridChanged();
    void Refit();
    void ShowFit();
    std::vector<double> Edges() const;
    fit::Judgement Roulette(const std::vector<int>& chips) const;

    QDoubleSpinBox* lo_;
    QDoubleSpinBox* hi_;
    QSpinBox* bins_;
    QSpinBox* budget_;
    RouletteGrid* grid_;
    QLabel* status_;

    std::vector<fit::Judgement> others_;  // the expert's other judgements
    std::optional<std::size_t> at_;       // the roulette's place among them
    std::vector<fit::JudgementNumber> edges_;
    std::optional<fit::FitResult> fit_;
    LatestRequest<fit::JudgementSet, fit::FitResult> fits_;
};

}  // namespace judgements
