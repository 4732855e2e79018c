#include "platform/qt/CancelGlyph.h"

#include <QPainter>
#include <QPen>

namespace platform::qt {

QPixmap CancelGlyph() {
    QPixmap glyph(kGlyphSize, kGlyphSize);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    // Hard pixel edges, like a stock bitmap: a dark red rim under a bright
    // red stroke.
    painter.setRenderHint(QPainter::Antialiasing, false);
    constexpr int kFirst = 3;
    constexpr int kLast = kGlyphSize - 1 - kFirst;
    const auto drawCross = [&painter](const QColor& color, int width) {
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(kFirst, kFirst, kLast, kLast);
        painter.drawLine(kLast, kFirst, kFirst, kLast);
    };
    drawCross(QColor(0x80, 0x00, 0x00), 4);
    drawCross(QColor(0xFF, 0x00, 0x00), 2);
    return glyph;
}

}  // namespace platform::qt
