#include "platform/qt/SpinEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "platform/NumberText.h"
#include "platform/qt/Beep.h"

namespace platform::qt {
namespace {

constexpr int kArrowWidth = 15;

}  // namespace

SpinEdit::SpinEdit(std::int32_t minValue, std::int32_t maxValue, QWidget* parent)
    : QLineEdit(parent), minValue_(minValue), maxValue_(std::max(minValue, maxValue)) {
    up_ = MakeArrow(Qt::UpArrow, +1);
    down_ = MakeArrow(Qt::DownArrow, -1);
    setTextMargins(0, 0, kArrowWidth, 0);
    PlaceArrows();
}

QToolButton* SpinEdit::MakeArrow(Qt::ArrowType arrow, int delta) {
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    // A short click steps once, on release; a held button steps after the
    // delay, then at the interval, and once more when released over it.
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(kRepeatDelayMs);
    button->setAutoRepeatInterval(kRepeatIntervalMs);
    connect(button, &QToolButton::pressed, this, [this] {
        if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    });
    connect(button, &QToolButton::clicked, this, [this, delta] { StepBy(delta); });
    return button;
}

std::int32_t SpinEdit::Value() const {
    return platform::SpinEditValue(text().toStdString(), minValue_);
}

void SpinEdit::StepBy(int delta) {
    // In 64 bits: the largest 32-bit value plus one is still above the range.
    const std::int64_t stepped = std::int64_t{Value()} + delta;
    const auto value =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(stepped, minValue_, maxValue_));
    setText(QString::fromStdString(platform::IntToText(value)));
}

bool SpinEdit::AcceptsCharacter(QChar c) const {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;  // control keys
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    return c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char(platform::DecimalSeparator());
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            StepBy(+1);
            event->accept();
            return;
        case Qt::Key_Down:
            StepBy(-1);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Beep();
            event->accept();
            return;
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            break;
    }
    // With Ctrl held a key is a control key (select all, copy, paste, ...),
    // whatever text the system attaches to it.
    const QString typed =
        event->modifiers().testFlag(Qt::ControlModifier) ? QString() : event->text();
    const bool refused =
        std::any_of(typed.begin(), typed.end(), [this](QChar c) { return !AcceptsCharacter(c); });
    if (refused) {
        Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    // Only a move to another control counts as leaving the box; the window
    // losing activation (an error box, another program) or a popup menu
    // opening does not.
    const bool left =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (left) {
        if (const auto value = platform::TextToInt32(text().toStdString())) {
            const std::int32_t bounded = std::clamp(*value, minValue_, maxValue_);
            if (bounded != *value) setText(QString::fromStdString(platform::IntToText(bounded)));
        }
    }
    QLineEdit::focusOutEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    PlaceArrows();
}

void SpinEdit::PlaceArrows() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int innerHeight = height() - 2 * frame;
    const int upHeight = innerHeight / 2;
    const int left = width() - frame - kArrowWidth;
    up_->setGeometry(left, frame, kArrowWidth, upHeight);
    down_->setGeometry(left, frame + upHeight, kArrowWidth, innerHeight - upHeight);
}

}  // namespace platform::qt
