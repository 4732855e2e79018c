// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform::qt {

void PlaceBeside(QWidget& window, const QWidget& owner) {
    const QRect beside = owner.frameGeometry();
    const int gap = 12;
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        window.move(beside.topRight() + QPoint(gap, 0));
        return;
    }
    const QRect area = screen->availableGeometry();
    // Room for a window manager's frame, which is not known before showing.
    const QSize frame(16, 40);
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    window.resize(window.size().boundedTo(area.size() - frame).expandedTo(least));

    // Right of the owner, else left of it, at the window's size or made
    // narrower down to its least width; only when neither side has room for
    // that does the window go over the owner.
    const int roomRight = area.right() + 1 - (beside.right() + 1 + gap) - frame.width();
    const int roomLeft = beside.left() - gap - area.left() - frame.width();
    int x = 0;
    if (window.width() <= roomRight) {
        x = beside.right() + 1 + gap;
    } else if (window.width() <= roomLeft) {
        x = beside.left() - gap - frame.width() - window.width();
    } else if (std::max(roomRight, roomLeft) >= least.width()) {
        const bool right = roomRight >= roomLeft;
        window.resize(std::max(roomRight, roomLeft), window.height());
        x = right ? beside.right() + 1 + gap : beside.left() - gap - frame.width() - window.width();
    } else {
        x = std::max(area.left(), std::min(beside.right() + 1 + gap,
                                           area.right() + 1 - window.width() - frame.width()));
    }
    const int y = std::max(
        area.top(), std::min(beside.top(), area.bottom() + 1 - window.height() - frame.height()));
    window.move(x, y);
}

}  // namespace platform::qt
