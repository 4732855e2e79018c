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
    // Draws the densities of the fits the sensitivity moves gave, lightly,
    // behind the fit.
    bool sensitivityBand = false;
    // Keeps the x range (during a drag the axis holds still under the
    // mouse); empty to choose it from the fit.
    std::optional<Interval> xRange;
};

// Where the plot area lies in the rect and how data maps to it.
class JudgementFrame {
  public:
    JudgementFrame(const QRectF& rect, const QFont& font, const fit::FitResult& result,
                   const fit::JudgementSet& set, View view, const std::optional<Interval>& xRange);

    bool Valid() const { return valid_; }
    const XRange& Range() const { return range_; }
    const Interval& YRange() const { return yRange_; }
    const QRectF& Area() const { return area_; }
    double LabelTop() const { return labelTop_; }
    double LineHeight() const { return lineHeight_; }
    int LabelLines() const { return labelLines_; }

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

// The colour of the judgement at index.
QColor JudgementColor(std::size_t index);

// Paints the fit with the set's judgements into rect with the painter's
// font. A result without a solution keeps the axes and marks the
// judgements only. The painter's state is left as it was.
void PaintJudgementFit(QPainter& painter, const QRectF& rect, const fit::FitResult& result,
                       const fit::JudgementSet& set, View view, const Colors& colors,
                       const JudgementMarks& marks = {});

}  // namespace plot
