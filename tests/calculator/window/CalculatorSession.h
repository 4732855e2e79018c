#pragma once
// A fresh calculator for one test: the three forms created in the program's
// start-up order, the main window shown and active, errors captured instead
// of shown in a modal box, beeps counted instead of sounded.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <vector>

#include "platform/qt/ErrorBox.h"
#include "platform/qt/SpinEdit.h"

namespace calculator {
class ResultActions;
}

namespace platform::qt {
class Application;
class FormWindow;
}  // namespace platform::qt

// Takes the error boxes of the default handler while it exists.
class CapturingReporter : public platform::qt::ErrorReporter {
  public:
    CapturingReporter();
    ~CapturingReporter() override;
    CapturingReporter(const CapturingReporter&) = delete;
    CapturingReporter& operator=(const CapturingReporter&) = delete;

    void Show(const platform::qt::ErrorBox& box, QWidget* owner) override;

    std::vector<platform::qt::ErrorBox> boxes;
    std::vector<QWidget*> owners;

  private:
    platform::qt::ErrorReporter* previous_;
};

class CalculatorSession {
  public:
    CalculatorSession();
    ~CalculatorSession();
    CalculatorSession(const CalculatorSession&) = delete;
    CalculatorSession& operator=(const CalculatorSession&) = delete;

    static platform::qt::Application& App();

    platform::qt::FormWindow* Window() const { return window_; }
    calculator::ResultActions* Actions() const { return actions_; }
    // Whether the window is still open, on screen and in the form.
    bool Open() const;

    QPushButton* Button(const char* name) const;
    QLineEdit* Edit(const char* name) const;
    platform::qt::SpinEdit* Spin(const char* name) const;
    QLabel* Label(const char* name) const;
    QWidget* Widget(const char* name) const;

    // Panel1 to Panel5 as the user sees them.
    QStringList PanelTexts() const;

    // A mouse click on a button.
    void Click(const char* button);
    // Clicks into a text box, clears it with the keyboard and types text.
    void Retype(const char* box, const QString& text);
    // Types both statements into their boxes and clicks "Calculate Parameters".
    void Calculate(const QString& lowerQ, const QString& lowerX, const QString& upperQ,
                   const QString& upperX);
    // Presses Tab until the named control has the focus (at most one round).
    bool TabTo(const char* name);

    // The error boxes shown since the session started.
    const std::vector<platform::qt::ErrorBox>& Errors() const { return reporter_.boxes; }
    QStringList ErrorTexts() const;

    // Beeps since the session started.
    static int Beeps();

  private:
    CapturingReporter reporter_;
    platform::qt::FormWindow* window_ = nullptr;
    calculator::ResultActions* actions_ = nullptr;
    int beepsAtStart_ = 0;
};
