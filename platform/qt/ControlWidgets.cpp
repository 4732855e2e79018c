/*
 * Builds the Qt widget that stands for a form control and puts the control's texts on it.
 * CreateControlWidget chooses the widget class by the control's kind, then applies geometry, focus
 * policy, colours, caption and accessible text in turn. ShowCaption and ShowAccessibleText take an
 * existing widget, so they also serve to bring its texts up to date later. No state is kept here:
 * everything is read from the control at the time of the call.
 */
#include "platform/qt/ControlWidgets.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include "platform/qt/Appearance.h"
#include "platform/qt/CancelGlyph.h"
#include "platform/qt/GroupBox.h"
#include "platform/qt/PushButton.h"
#include "platform/qt/SpinEdit.h"

namespace platform::qt {
namespace {

using platform::ControlKind;

QString CaptionOf(const platform::Control& control) {
    return QString::fromStdString(control.Caption());
}

QWidget* MakeLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps a caption containing something like "<b>" from being taken for markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* MakePanel(const platform::Control& control, QWidget* parent) {
    auto* panel = new QLabel(parent);
    panel->setAlignment(Qt::AlignCenter);
    panel->setTextFormat(Qt::PlainText);
    // A label does not paint its own background by default, so the colour ApplyAppearance puts in
    // the palette would not show.
    panel->setAutoFillBackground(true);
    // Without an outer bevel the label stays frameless, and TextRoom then takes off no padding.
    if (control.bevelOuter != platform::BevelCut::None) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(control.bevelOuter == platform::BevelCut::Lowered ? QFrame::Sunken
                                                                                : QFrame::Raised);
        panel->setLineWidth(1);
    }
    return panel;
}

QWidget* MakeBevel(const platform::Control& control, QWidget* parent) {
    auto* bevel = new QFrame(parent);
    bevel->setFrameShape(control.bevelShape == platform::BevelShape::Frame ? QFrame::Box
                                                                           : QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

QWidget* MakeButton(const platform::Control& control, QWidget* parent) {
    auto* button = new PushButton(parent);
    // Plain buttons come through here too, so the cast is a test; only a bit button of kind Cancel
    // gets an icon.
    const auto* bitBtn = dynamic_cast<const platform::BitBtnControl*>(&control);
    if (bitBtn != nullptr && bitBtn->BitKind() == platform::BitBtnKind::Cancel) {
        // The push button centres glyph and caption together, glyph first.
        button->setIcon(QIcon(CancelGlyph()));
        // TextRoom subtracts this width and a 4 pixel gap from the caption's room, 22 pixels in
        // all, so it has to be set before the font is fitted.
        button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    }
    return button;
}

QWidget* MakeWidget(const platform::Control& control, QWidget* parent) {
    switch (control.Kind()) {
        case ControlKind::Label:
            return MakeLabel(parent);
        case ControlKind::Panel:
            return MakePanel(control, parent);
        case ControlKind::Bevel:
            return MakeBevel(control, parent);
        case ControlKind::Button:
        case ControlKind::BitBtn:
            return MakeButton(control, parent);
        case ControlKind::GroupBox:
            return new GroupBox(parent);
        case ControlKind::Edit:
            return new QLineEdit(parent);
        case ControlKind::SpinEdit: {
            // The unchecked cast relies on every control of kind SpinEdit being a SpinEditControl.
            const auto& spin = static_cast<const platform::SpinEditControl&>(control);
            return new SpinEdit(spin.minValue, spin.maxValue, parent);
        }
    }
    return nullptr;
}

}  // namespace

// A kind not listed here takes no focus, so a new input control must be added.
bool TakesFocus(const platform::Control& control) {
    switch (control.Kind()) {
        case ControlKind::Button:
        case ControlKind::BitBtn:
        case ControlKind::Edit:
        case ControlKind::SpinEdit:
            return true;
        default:
            return false;
    }
}

// Returns nullptr for a kind without a widget. Otherwise the widget is a child of parent, which
// deletes it under Qt's ownership rules.
QWidget* CreateControlWidget(const platform::Control& control, QWidget* parent) {
    QWidget* widget = MakeWidget(control, parent);
    if (widget == nullptr) return nullptr;
    widget->setObjectName(QString::fromStdString(control.Name()));
    // The size must be set before ApplyAppearance and ShowCaption, since both fit the font to the
    // room the widget has.
    widget->setGeometry(control.left, control.top, control.width, control.height);
    widget->setFocusPolicy(TakesFocus(control) ? Qt::StrongFocus : Qt::NoFocus);
    ApplyAppearance(*widget, control);
    ShowCaption(*widget, control);
    if (!control.Hint().empty()) widget->setToolTip(QString::fromStdString(control.Hint()));
    ShowAccessibleText(*widget, control);
    return widget;
}

// An empty name leaves the widget's present one alone, while the description is always written, so
// clearing both its sources clears it. With both present, the control's description comes first
// and the hint follows on a new line.
void ShowAccessibleText(QWidget& widget, const platform::Control& control) {
    const QString name = QString::fromStdString(control.accessibleName);
    if (!name.isEmpty()) widget.setAccessibleName(name);
    QStringList description;
    if (!control.accessibleDescription.empty())
        description << QString::fromStdString(control.accessibleDescription);
    if (!control.Hint().empty()) description << QString::fromStdString(control.Hint());
    widget.setAccessibleDescription(description.join(QLatin1Char('\n')));
    // The name must not be empty here because its first letter is changed: "Width" gives "Increase
    // width" and "Decrease width" for the two buttons.
    if (auto* spin = dynamic_cast<SpinEdit*>(&widget); spin != nullptr && !name.isEmpty()) {
        QString lower = name;
        lower[0] = lower[0].toLower();
        spin->UpButton()->setAccessibleName(QStringLiteral("Increase ") + lower);
        spin->DownButton()->setAccessibleName(QStringLiteral("Decrease ") + lower);
    }
}

// The fit at the end starts again from the control's own font height, so a shorter caption regains
// the size a longer one had cost it.
void ShowCaption(QWidget& widget, const platform::Control& control) {
    const QString caption = CaptionOf(control);
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        // Rewriting the same text would move the cursor the user placed.
        if (edit->text() != caption) edit->setText(caption);
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setText(caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(caption);
    }
    // The designed size where the text fits, smaller just enough where not.
    FitFont(widget, control);
}

}  // namespace platform::qt
