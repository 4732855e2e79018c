#pragma once
// Fonts and colours of the form layer as Qt sees them.

#include <QColor>
#include <QFont>

#include "platform/Controls.h"

class QWidget;

namespace platform::qt {

QColor ToQColor(platform::Color color);

// The font by name at its character height in pixels. A name the system does
// not have is left to Qt's substitution.
QFont ToQFont(const platform::Font& font);

// Gives widget the control's font in effect, its text colour and its
// background colour.
void ApplyAppearance(QWidget& widget, const platform::Control& control);

}  // namespace platform::qt
