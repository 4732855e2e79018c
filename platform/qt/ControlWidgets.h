#pragma once
// One widget per kind of control, placed where the control says and kept at
// that place: the windows have no layouts, so resizing a window moves
// nothing.

#include "platform/Controls.h"

class QWidget;

namespace platform::qt {

// The widget for control inside parent, with its geometry, appearance and
// caption or text. Returns nullptr for the kinds that are not widgets (none
// at present).
QWidget* CreateControlWidget(const platform::Control& control, QWidget* parent);

// Shows the control's caption (or text, for the edit boxes) on its widget,
// in a font small enough for it to fit.
void ShowCaption(QWidget& widget, const platform::Control& control);

// The control's accessible name and description on its widget (and on the
// arrows of a percentage box); the description ends with the hint.
void ShowAccessibleText(QWidget& widget, const platform::Control& control);

// Whether the control is a stop of the keyboard's tab order.
bool TakesFocus(const platform::Control& control);

}  // namespace platform::qt
