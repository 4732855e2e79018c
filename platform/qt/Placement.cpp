// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Placement.h"

#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform::qt {
namespace {

// Between the owner and the window beside it.
constexpr int kGap = 8;

// Sizes here are those of the frame, but resize() takes the inner size, hence the subtraction of
// edges. The minimum size hint wins over the area, so a window can stay larger than its screen.
void KeepWhole(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QRect outer = window.frameGeometry();
    const QSize edges = outer.size() - window.size();
    if (outer.width() > area.width() || outer.height() > area.height())
        window.resize(
            window.size().boundedTo(area.size() - edges).expandedTo(window.minimumSizeHint()));
    const QSize now = window.size() + edges;
    // right() is the last pixel inside, so + 1 gives the edge: an area from 0 to 1919, left 1700
    // and width 400 give 1520. The outer max keeps the top left corner in view when the window is
    // too large.
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - now.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - now.height()));
    if (QPoint(x, y) != outer.topLeft()) window.move(x, y);
}

// Keeps its window whole once, at the first event that shows its frame.
class FrameWatch : public QObject {
  public:
    // The window as parent deletes a watch that never fired, so window_ stays valid.
    explicit FrameWatch(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && window_.isVisible() &&
            (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate ||
             event->type() == QEvent::Resize) &&
            window_.frameGeometry().size() != window_.size()) {
            // Removed first, because KeepWhole moves and resizes the window, and those events
            // would come back here.
            window_.removeEventFilter(this);
            KeepWhole(window_);
            deleteLater();
        }
        return false;
    }

  private:
    QWidget& window_;
};

}  // namespace

void PlaceBeside(QWidget& window, QWidget& owner) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        window.move(owner.frameGeometry().topRight() + QPoint(kGap, 0));
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect beside = owner.frameGeometry();
    const QRect inner = owner.geometry();
    const QMargins frame(inner.left() - beside.left(), inner.top() - beside.top(),
                         beside.right() - inner.right(), beside.bottom() - inner.bottom());
    const QSize edges(frame.left() + frame.right(), frame.top() + frame.bottom());
    // Sizes from here on include the owner's edges, which come off again at the final resize().
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()) + edges;
    const QSize wanted = window.size() + edges;
    const int height = std::max(least.height(), std::min(wanted.height(), area.height()));
    // Level with the owner; where that would run to the screen's bottom,
    // centred in the height left over instead of flush with an edge.
    const int spare = area.height() - height;
    // With an area 1000 high from 0 and a height of 900, spare is 100: an owner at 200 would put
    // the bottom at 1100, past 992, so top becomes 50.
    int top = beside.top();
    if (top + height > area.bottom() + 1 - std::clamp(spare / 2, 0, kGap))
        top = area.top() + std::max(0, spare / 2);
    const int roomRight = area.right() + 1 - (beside.right() + 1 + kGap);
    const int roomLeft = beside.left() - kGap - area.left();
    QRect outer;
    if (roomRight >= wanted.width()) {
        outer = QRect(beside.right() + 1 + kGap, top, wanted.width(), height);
    } else if (roomLeft >= wanted.width()) {
        outer = QRect(beside.left() - kGap - wanted.width(), top, wanted.width(), height);
    } else if (area.width() >= beside.width() + kGap + least.width()) {
        // Where the screen has slack, both keep a margin from its edges.
        const int slack = area.width() - beside.width() - kGap - least.width();
        // Area 1000 wide from 0, owner 600 wide at 200, least 300, wanted 500: slack is 92, margin
        // 8, width 376 and ownerLeft 8, so the window spans 616 to 992.
        const int margin = std::clamp(slack / 2, 0, kGap);
        const int width =
            std::min(wanted.width(), area.width() - beside.width() - kGap - 2 * margin);
        const int ownerLeft =
            std::min(beside.left(), area.right() + 1 - margin - width - kGap - beside.width());
        owner.move(ownerLeft, beside.top());
        outer = QRect(ownerLeft + beside.width() + kGap, top, width, height);
    } else {
        const int width = std::max(least.width(), std::min(wanted.width(), area.width()));
        // Right-aligned over the owner; the max holds the left edge when even the least width is
        // too wide.
        outer = QRect(std::max(area.left(), area.right() + 1 - width), top, width, height);
    }
    window.resize(outer.size() - edges);
    window.move(outer.topLeft());
}

// A window already framed is handled at its next move, resize or activation.
void KeepWholeOnceFramed(QWidget& window) {
    window.installEventFilter(new FrameWatch(window));
}

}  // namespace platform::qt
