#pragma once
// Fonts and colours of the form layer as Qt sees them.

#include <QColor>
#include <QFont>
#include <QString>

#include "platform/Controls.h"

class QWidget;

namespace platform::qt {

QColor ToQColor(platform::Color color);

// The face the system shows for a font name. The layout was designed with
// "MS Sans Serif", which Linux systems rarely have and which their font
// configuration replaces with faces far wider; for it the first installed of
// a list of faces whose widths suit the layout is taken (Liberation Sans,
// then DejaVu Sans Condensed, then DejaVu Sans). Any other name, and
// "MS Sans Serif" when none of those is installed, stays as it is.
QString InterfaceFace(const std::string& name);

// The font by name (see InterfaceFace) at its character height in pixels.
QFont ToQFont(const platform::Font& font);

// Gives widget the control's font in effect (fitted, see FitFont), its text
// colour and its background colour.
void ApplyAppearance(QWidget& widget, const platform::Control& control);

// Where widget shows its text, and the text's width there: the width and
// height the text may take, and the width it needs in font. Widgets without
// a caption of their own (text boxes, bevels) have no room: an invalid size.
QSize TextRoom(const QWidget& widget);
QSize TextExtent(const QWidget& widget, const QFont& font);

// Gives widget the control's font, its pixel size reduced just enough that
// the text it shows fits its room. Called whenever that text changes.
void FitFont(QWidget& widget, const platform::Control& control);

}  // namespace platform::qt
