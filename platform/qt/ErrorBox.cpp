#include "platform/qt/ErrorBox.h"

namespace platform::qt {

std::string WithClosingPeriod(std::string message) {
    // Compared as unsigned bytes: a message ending in a character outside
    // ASCII sorts after the period too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

ErrorBox MakeErrorBox(std::string_view title, std::string_view message) {
    ErrorBox box;
    box.caption = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    box.text = QString::fromStdString(WithClosingPeriod(std::string(message)));
    return box;
}

void MessageBoxReporter::Show(const ErrorBox& box, QWidget* owner) {
    QMessageBox dialog(box.icon, box.caption, box.text, box.buttons, owner);
    // While the box is open none of the program's windows takes input.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
}

}  // namespace platform::qt
