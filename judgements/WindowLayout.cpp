// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/WindowLayout.h"

#include <QWidget>
#include <algorithm>

namespace judgements {
namespace {

// Larger than this the window holds nothing more worth the room.
constexpr QSize kLargest{1600, 1000};
// Between the owner and the window, and a margin to the screen's edges (the
// same as where the window is placed beside its owner).
constexpr int kGap = 8;
// Left for a window manager's frame and title until it is known.
constexpr QSize kFrameAllowance{16, 40};

}  // namespace

WindowPlan PlanWindow(QSize room) {
    WindowPlan plan;
    const bool roomy =
        room.width() >= kSideBySideRoom.width() && room.height() >= kSideBySideRoom.height();
    plan.arrangement = roomy ? Arrangement::SideBySide : Arrangement::Pages;
    plan.verdictLines = roomy ? 3 : 2;
    plan.size = room.boundedTo(kLargest).expandedTo(QSize(1, 1));
    return plan;
}

QSize RoomOnScreen(const QRect& area, const QWidget* owner) {
    const QSize whole = area.size() - kFrameAllowance;
    if (owner == nullptr) return whole;
    const QRect beside = owner->frameGeometry();
    const QSize edges = beside.size() - owner->size();
    const QSize next(area.width() - beside.width() - 3 * kGap - edges.width(),
                     area.height() - edges.height() - kGap);
    if (next.width() >= kSideBySideRoom.width() && next.height() >= kSideBySideRoom.height())
        return next;
    return whole;
}

}  // namespace judgements
