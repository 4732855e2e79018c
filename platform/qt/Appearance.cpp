#include "platform/qt/Appearance.h"

#include <QPalette>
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

// The designer's "MS Sans Serif" is rarely installed outside Windows. Where
// it is missing, Qt tries these in turn before its general fallback: faces
// of about its width, so that captions fit the controls they were laid out
// for.
void RegisterSubstitutes() {
    static const bool registered = [] {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
             QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    (void)registered;
}

}  // namespace

QFont ToQFont(const platform::Font& font) {
    RegisterSubstitutes();
    QFont q(QString::fromStdString(font.name));
    q.setStyleHint(QFont::SansSerif);
    // A negative height is the character height without the internal
    // leading, which is what Qt calls the pixel size.
    q.setPixelSize(std::max(1, std::abs(font.height)));
    q.setBold(font.bold);
    return q;
}

void ApplyAppearance(QWidget& widget, const platform::Control& control) {
    const platform::Font& font = control.EffectiveFont();
    widget.setFont(ToQFont(font));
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

}  // namespace platform::qt
