#pragma once
// The error box the application's default handler shows, and the reporter
// that shows it. Tests install a reporter of their own to look at the box
// without a modal dialog.

#include <QMessageBox>
#include <QString>
#include <string>
#include <string_view>

class QWidget;

namespace platform::qt {

struct ErrorBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// The message as the box shows it: a period is appended when the last
// character sorts after the period in character code order, so a message
// that ends in a letter or a digit gets one.
std::string WithClosingPeriod(std::string message);

// The box for an error message under the application title.
ErrorBox MakeErrorBox(std::string_view title, std::string_view message);

class ErrorReporter {
  public:
    virtual ~ErrorReporter() = default;
    // Shows the box over owner (may be null) and returns once it is closed.
    virtual void Show(const ErrorBox& box, QWidget* owner) = 0;
};

// The standard reporter: an application-modal message box.
class MessageBoxReporter : public ErrorReporter {
  public:
    void Show(const ErrorBox& box, QWidget* owner) override;
};

}  // namespace platform::qt
