/*
 * Paints the frame and caption by hand from the palette and font instead of calling QGroupBox's
 * own painting.
 */
#include "platform/qt/GroupBox.h"

#include <QFontMetrics>
#include <QPainter>

namespace platform::qt {

void GroupBox::paintEvent(QPaintEvent* /*event*/) {
    constexpr int kCaptionLeft = 8;
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineTop = metrics.height() / 2 - 1;
    // Etched: a shadow line with a highlight line one pixel below and right.
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel past the rectangle's width: at width 100 the dark one
    // spans 0 to 98, the light one 1 to 99.
    painter.drawRect(QRect(0, lineTop, width() - 2, height() - lineTop - 2));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(QRect(1, lineTop + 1, width() - 2, height() - lineTop - 2));

    const QString caption = title();
    if (caption.isEmpty()) return;
    const QRect captionRect(kCaptionLeft, 0, metrics.horizontalAdvance(caption), metrics.height());
    // Wipes the top line behind the caption, so it comes after the frame and before the text.
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

}  // namespace platform::qt
