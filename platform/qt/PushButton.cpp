/*
 * Turns Return and the keypad's Enter into a click() and leaves other keys to QPushButton.
 */
#include "platform/qt/PushButton.h"

#include <QKeyEvent>

namespace platform::qt {

void PushButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace platform::qt
