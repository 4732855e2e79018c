// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a window that goes with another one opens: beside it where the
// screen has room for both, otherwise moved in and made smaller so that the
// whole window stays on the other window's screen.

class QWidget;

namespace platform::qt {

// Places window (not yet shown) beside owner's frame when the screen has
// room for both: right of it, else left of it, else right of it with owner
// moved left just far enough (window narrower, down to its minimum size,
// when only that makes room). Over owner, whole on the screen and as large
// as the screen allows, only when the screen cannot hold both. The window's
// frame, not known before it is shown, is taken to have owner's edges.
void PlaceBeside(QWidget& window, QWidget& owner);

// Once the window manager has framed window (its frame becomes known after
// showing), moves it in, and makes it smaller when it must, so that the
// whole frame is on its screen. Watches window for its first framed move.
void KeepWholeOnceFramed(QWidget& window);

}  // namespace platform::qt
