// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fit of a set of judgements, painted with every judgement marked:
// quantiles as lines (density) or points (distribution function) with the
// percentage asked beside the one fitted, the mode and the mean as markers,
// the sd as a bar about the mean, and "within" as a shaded band with its
// asked and fitted mass. The same frame maps data to pixels for painting and
// for finding the marker under the mouse, so what is hit is what is drawn.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <utility>
#include <vector>

#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotPainter.h"

class QPainter;

namespace plot {

struct JudgementMarks {
    // The marker drawn as selected (an index into the set).
    std::optional<std::size_t> selected;
    // Draws the envelope of the fits the sensitivity moves gave (and the
    // fit), filled lightly behind the fit; the y range takes it in whole.
    bool sensitivityBand = false;
    // Keeps the x range (during a drag the axis holds still under the
    // mouse); empty to choose it from the fit.
    std::optional<Interval> xRange;
    // Keeps the room left of the plot for the y axis's labels (during a
    // drag the density's height changes, and with it the labels' width;
    // the x axis must not shift under the mouse); empty to fit the labels.
    std::optional<double> yLabelWidth;
};

// Where the plot area lies in the rect and how data maps to it.
class JudgementFrame {
  public:
    JudgementFrame(const QRectF& rect, const QFont& font, const fit::FitResult& result,
                   const fit::JudgementSet& set, View view, const JudgementMarks& marks);

    bool Valid() const { return valid_; }
    const XRange& Range() const { return range_; }
    const Interval& YRange() const { return yRange_; }
    const QRectF& Area() const { return area_; }
    double LabelTop() const { return labelTop_; }
    double LineHeight() const { return lineHeight_; }
    int LabelLines() const { return labelLines_; }
    double YLabelWidth() const { return yLabelWidth_; }

    QPointF At(double x, double y) const;
    // The data x and y at a pixel (the inverse of At), clamped to the ranges.
    double XAt(double px) const;
    double YAt(double py) const;

  private:
    bool valid_ = false;
    XRange range_;
    Interval yRange_;
    QRectF area_;
    double labelTop_ = 0;
    double lineHeight_ = 12;
    int labelLines_ = 0;
    double yLabelWidth_ = 0;
};

// The judgements a mouse or the arrow keys can move: quantiles (and the
// median, along x only).
bool IsMovable(const fit::Judgement& judgement);

// Where a movable judgement's marker is drawn.
QPointF MarkerPoint(const JudgementFrame& frame, const fit::Judgement& judgement, View view);

// The movable judgement whose marker is within reach of the point, nearest
// first; empty when none is.
std::optional<std::size_t> MarkerAt(const JudgementFrame& frame, const fit::JudgementSet& set,
                                    View view, QPointF point);

// The (a, b) of the fits the sensitivity band is made of: the fit and the
// ends of every judgement's moves; empty without a sensitivity.
std::vector<std::pair<double, double>> BandShapes(const fit::FitResult& result);

// The band's lower and upper edge at each of `count` evenly spaced x in
// range (densities or the distribution function by view); empty without a
// band. The upper edge is finite: where a density has no bound it is cut at
// `cap`.
struct BandEdges {
    std::vector<double> xs, low, high;
};
BandEdges SensitivityEdges(const fit::FitResult& result, View view, Interval range, int count,
                           double cap);

// The colour of the judgement at index.
QColor JudgementColor(std::size_t index);

// Paints the fit with the set's judgements into rect with the painter's
// font. A result without a solution keeps the axes and marks the
// judgements only. The painter's state is left as it was.
void PaintJudgementFit(QPainter& painter, const QRectF& rect, const fit::FitResult& result,
                       const fit::JudgementSet& set, View view, const Colors& colors,
                       const JudgementMarks& marks = {});

}  // namespace plot
