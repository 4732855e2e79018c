#include "platform/qt/Appearance.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace platform::qt {

QColor ToQColor(platform::Color color) {
    const auto rgb = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

namespace {

const char* const kDesignFace = "MS Sans Serif";

// The group box draws its caption this far in from its left edge.
constexpr int kGroupCaptionLeft = 8;
// A result panel keeps a pixel clear between its bevel and its text.
constexpr int kPanelPadding = 1;
// The push button puts this much between its glyph and its caption.
constexpr int kGlyphSpacing = 4;

// Asked of the font database itself: the system's font configuration would
// answer "installed" for any name it can substitute.
QString ChooseInterfaceFace() {
    const QStringList installed = QFontDatabase::families();
    for (const char* face : {"Liberation Sans", "DejaVu Sans Condensed", "DejaVu Sans"}) {
        if (installed.contains(QLatin1String(face), Qt::CaseInsensitive)) {
            return QLatin1String(face);
        }
    }
    return QLatin1String(kDesignFace);
}

}  // namespace

QString InterfaceFace(const std::string& name) {
    if (name != kDesignFace) return QString::fromStdString(name);
    static const QString chosen = ChooseInterfaceFace();
    return chosen;
}

QFont ToQFont(const platform::Font& font) {
    QFont q(InterfaceFace(font.name));
    q.setStyleHint(QFont::SansSerif);
    // A negative height is the character height without the internal
    // leading, which is what Qt calls the pixel size.
    q.setPixelSize(std::max(1, std::abs(font.height)));
    q.setBold(font.bold);
    return q;
}

void ApplyAppearance(QWidget& widget, const platform::Control& control) {
    const platform::Font& font = control.EffectiveFont();
    // Fitted to the text shown, so a change of colour keeps the fitted size.
    FitFont(widget, control);
    QPalette palette = widget.palette();
    const QColor text = ToQColor(font.color);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    const QColor background = ToQColor(control.color);
    const bool editBox = control.Kind() == platform::ControlKind::Edit ||
                         control.Kind() == platform::ControlKind::SpinEdit;
    if (editBox) {
        palette.setColor(QPalette::Base, background);
    } else {
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Button, background);
    }
    widget.setPalette(palette);
}

QSize TextRoom(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // Inside the bevel, if any; a framed label is a result panel.
        const int padding = label->frameWidth() > 0 ? kPanelPadding : 0;
        const QRect inner = label->contentsRect().adjusted(padding, 0, -padding, 0);
        return inner.size();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        // The push button's own margins and frame, as it sizes itself, and
        // its glyph with the space after it.
        const QStyle* style = button->style();
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        int width = button->width() - 2 * frame - margin;
        if (!button->icon().isNull()) width -= button->iconSize().width() + kGlyphSpacing;
        return {width, button->height() - 2 * frame};
    }
    if (qobject_cast<const QGroupBox*>(&widget) != nullptr) {
        // The caption starts in from the left; as much is kept clear on the
        // right. It takes the strip above the frame's top line and as much
        // below it.
        return {widget.width() - 2 * kGroupCaptionLeft, widget.height()};
    }
    return {};
}

QSize TextExtent(const QWidget& widget, const QFont& font) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text = button->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        text = group->title();
    }
    const QFontMetrics metrics(font);
    // A glyph may reach past its advance; the wider of the two counts.
    const int width = std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
    return {width, metrics.height()};
}

void FitFont(QWidget& widget, const platform::Control& control) {
    QFont font = ToQFont(control.EffectiveFont());
    const QSize room = TextRoom(widget);
    if (room.isValid()) {
        const auto fits = [&] {
            const QSize extent = TextExtent(widget, font);
            return extent.width() <= room.width() && extent.height() <= room.height();
        };
        while (font.pixelSize() > 1 && !fits()) font.setPixelSize(font.pixelSize() - 1);
    }
    if (widget.font() != font) widget.setFont(font);
}

}  // namespace platform::qt
