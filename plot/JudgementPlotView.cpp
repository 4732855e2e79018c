// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/JudgementPlotView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace plot {

// Keeps its own copy of the fit and the judgements, and turns mouse and key input into edits of
// that copy, reported through the callbacks. Painting, hit testing and the way from pixels back to
// values start from the same fit, set, view and marks, so a marker is grabbed where it was drawn.
// A drag runs from press through moves to release: the press fixes the axis in marks_, each move
// writes a judgement, and the release frees the axis.
JudgementPlotView::JudgementPlotView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plot"));
    // Qt no longer clears the background first, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Move events come only while a button is held, which is when a drag can be under way.
    setMouseTracking(false);
}

void JudgementPlotView::SetFit(const fit::FitResult& result) {
    fit_ = result;
    update();
}

void JudgementPlotView::SetJudgements(const fit::JudgementSet& set) {
    set_ = set;
    // With index 4 selected, a new set of three judgements drops the selection; an index still in
    // range stays, whichever judgement now stands there.
    if (marks_.selected && *marks_.selected >= set_.judgements.size()) marks_.selected.reset();
    update();
}

void JudgementPlotView::SetView(View view) {
    view_ = view;
    update();
}

void JudgementPlotView::SetSensitivityBand(bool on) {
    marks_.sensitivityBand = on;
    update();
}

void JudgementPlotView::Select(std::optional<std::size_t> index) {
    // An index out of range, or of a judgement that cannot move, clears the selection. OnSelected
    // is left to the event handlers, so a window calling Select hears no echo.
    if (index && (*index >= set_.judgements.size() || !IsMovable(set_.judgements[*index])))
        index.reset();
    if (marks_.selected == index) return;
    marks_.selected = index;
    update();
}

JudgementFrame JudgementPlotView::Frame() const {
    return JudgementFrame(QRectF(rect()), font(), fit_, set_, view_, marks_);
}

std::optional<QPoint> JudgementPlotView::MarkerPosition(std::size_t index) const {
    if (index >= set_.judgements.size() || !IsMovable(set_.judgements[index])) return std::nullopt;
    return MarkerPoint(Frame(), set_.judgements[index], view_).toPoint();
}

fit::Judgement JudgementPlotView::MovedTo(const fit::Judgement& judgement, double x,
                                          double percent) const {
    fit::Judgement moved = judgement;
    // A drag past the left end, to -0.2 say, is held at 0.0005, so x stays strictly between 0 and
    // 1.
    moved.x = fit::MakeJudgementNumber(std::clamp(x, 0.0005, 0.9995), 3);
    if (moved.kind == fit::JudgementKind::Quantile && view_ == View::Cumulative)
        moved.percent = fit::MakeJudgementNumber(std::clamp(percent, 0.1, 99.9), 3);
    return moved;
}

void JudgementPlotView::paintEvent(QPaintEvent* /*event*/) {
    ++paints_;
    QPainter painter(this);
    painter.setFont(font());
    PaintJudgementFit(painter, QRectF(rect()), fit_, set_, view_, ColorsFor(palette()), marks_);
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 2);
        painter.setPen(pen);
        // The pen is 2 wide and reaches 1 to either side of its line, so the inset of 1 keeps the
        // focus frame inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void JudgementPlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Taken before Select changes the marks: the hit and the axis kept for the drag belong to the
    // plot as it was pressed.
    const JudgementFrame frame = Frame();
    const std::optional<std::size_t> hit = MarkerAt(frame, set_, view_, event->position());
    Select(hit);
    if (OnSelected) OnSelected(hit);
    if (!hit) return;
    dragging_ = hit;
    // The axis holds still under the mouse while the marker moves.
    marks_.xRange = frame.Range().x;
    marks_.yLabelWidth = frame.YLabelWidth();
    if (OnDragStarted) OnDragStarted(*hit);
}

void JudgementPlotView::mouseMoveEvent(QMouseEvent* event) {
    // SetJudgements may shrink the set in mid-drag and does not touch dragging_, hence the check.
    if (!dragging_ || *dragging_ >= set_.judgements.size()) return;
    const JudgementFrame frame = Frame();
    // The cumulative view's height is a fraction, so 0.25 becomes 25 percent; in the density view
    // MovedTo ignores it.
    const fit::Judgement moved =
        MovedTo(set_.judgements[*dragging_], frame.XAt(event->position().x()),
                100 * frame.YAt(event->position().y()));
    set_.judgements[*dragging_] = moved;
    // Paints at once where update() would wait for the event loop, so the marker has moved before
    // OnMoved starts any work.
    repaint();
    if (OnMoved) OnMoved(*dragging_, moved);
}

void JudgementPlotView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    const std::size_t index = *dragging_;
    dragging_.reset();
    marks_.xRange.reset();
    marks_.yLabelWidth.reset();
    update();
    if (OnDragFinished) OnDragFinished(index);
}

void JudgementPlotView::keyPressEvent(QKeyEvent* event) {
    const auto movable = [this] {
        std::vector<std::size_t> list;
        for (std::size_t i = 0; i < set_.judgements.size(); ++i)
            if (IsMovable(set_.judgements[i])) list.push_back(i);
        return list;
    }();
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        if (movable.empty()) return;
        std::size_t at = 0;
        if (marks_.selected) {
            const auto found = std::find(movable.begin(), movable.end(), *marks_.selected);
            const std::size_t here = static_cast<std::size_t>(found - movable.begin());
            // With three movable judgements, Page Down from the last gives (2 + 1) % 3 = 0 and
            // Page Up from the first gives (0 + 2) % 3 = 2. Adding the size before subtracting
            // keeps the unsigned value from wrapping.
            at = event->key() == Qt::Key_PageDown ? (here + 1) % movable.size()
                                                  : (here + movable.size() - 1) % movable.size();
        }
        Select(movable[at]);
        if (OnSelected) OnSelected(marks_.selected);
        return;
    }
    if (!marks_.selected || *marks_.selected >= set_.judgements.size())
        return QWidget::keyPressEvent(event);
    const fit::Judgement& j = set_.judgements[*marks_.selected];
    // On an axis from 0.2 to 0.6 one press asks for 0.4 / 100 = 0.004.
    const double step =
        Frame().Range().x.Width() / (event->modifiers() & Qt::ShiftModifier ? 1000 : 100);
    double x = j.x.value;
    double percent = j.kind == fit::JudgementKind::Median ? 50 : j.percent.value;
    switch (event->key()) {
        case Qt::Key_Left:
            x -= step;
            break;
        case Qt::Key_Right:
            x += step;
            break;
        case Qt::Key_Up:
            percent += 1;
            break;
        case Qt::Key_Down:
            percent -= 1;
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    fit::Judgement moved = j;
    moved.x = fit::MakeJudgementNumber(std::clamp(x, 0.0005, 0.9995), 3);
    // Left and Right leave the percentage exactly as entered. Unlike a drag, Up and Down change it
    // in the density view too.
    if (j.kind == fit::JudgementKind::Quantile && percent != j.percent.value)
        moved.percent = fit::MakeJudgementNumber(std::clamp(percent, 0.1, 99.9), 3);
    set_.judgements[*marks_.selected] = moved;
    update();
    if (OnKeyMoved) OnKeyMoved(*marks_.selected, moved);
}

}  // namespace plot
