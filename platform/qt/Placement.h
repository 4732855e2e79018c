// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a window that goes with another one opens: beside it where the
// screen has room, otherwise moved in and made smaller so that the whole
// window stays on the other window's screen.

class QWidget;

namespace platform::qt {

// Places window (not yet shown) to the right of owner's frame where the
// screen has room; otherwise as far right and up as keeps it whole on
// owner's screen, made smaller first when the screen is smaller than it.
void PlaceBeside(QWidget& window, const QWidget& owner);

}  // namespace platform::qt
