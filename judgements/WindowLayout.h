// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the Judgements window is arranged and how large it opens, decided in
// one place from the room the screen offers it: beside the calculator where
// the screen is wide enough for both, else the screen's available area. On
// a screen with room for it the table and the plot stand side by side and
// everything shows at once; on a small one (a laptop at twice the scale)
// the table and the plot are pages of their own, so that the commands and
// the results stay in sight instead of scrolling away.

#include <QRect>
#include <QSize>

class QWidget;

namespace judgements {

enum class Arrangement { SideBySide, Pages };

struct WindowPlan {
    Arrangement arrangement = Arrangement::SideBySide;
    // The window's size (its client area, without the frame).
    QSize size;
    // Lines the verdict gets.
    int verdictLines = 3;
};

// The least room, in device-independent pixels, in which the table with
// every column stands beside a plot with both axes.
inline constexpr QSize kSideBySideRoom{860, 600};

// The least width of a plot in the window (the expert's fit, the pool):
// both axes and their labels still show.
inline constexpr int kPlotLeastWidth = 260;

// The plan for a window given `room` (the client area it may take).
WindowPlan PlanWindow(QSize room);

// The room the window may take on `area` (a screen's available geometry):
// beside `owner`'s frame when the rest of the width is enough for the
// side-by-side arrangement, else all of the area; less the frame's edges
// and a small margin.
QSize RoomOnScreen(const QRect& area, const QWidget* owner);

}  // namespace judgements
