#pragma once
// The glyph of a cancel button: a red diagonal cross, drawn by the program.

#include <QPixmap>

namespace platform::qt {

constexpr int kGlyphSize = 18;

// An 18 x 18 pixmap, transparent around the cross.
QPixmap CancelGlyph();

}  // namespace platform::qt
