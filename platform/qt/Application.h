#pragma once
// The application object: the Qt application, its title, the windows of the
// forms that are shown, and the default handler that turns an error escaping
// an event handler into the error box.

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Form.h"
#include "platform/qt/ErrorBox.h"

class QApplication;

namespace platform::qt {

class FormWindow;

class Application : public QObject {
  public:
    // The resource a program compiles its icon in as; every window shows it.
    static constexpr const char* kProgramIcon = ":/program/icon.svg";
    // The organization and application name the settings are kept under.
    static constexpr const char* kSettingsName = "vantrel";

    // Creates the Qt application from the command line (Qt takes its own
    // options from it; the program reads nothing else there).
    Application(int& argc, char** argv);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one instance, or nullptr.
    static Application* Instance();

    // The caption of every error box, from the program file's name.
    const std::string& Title() const { return title_; }

    // Replaces the reporter of the default handler; nullptr restores the
    // message box. Returns the previous replacement (nullptr: none).
    ErrorReporter* SetErrorReporter(ErrorReporter* reporter);

    // Runs an event handler. An error escaping it ends it there and goes to
    // the default handler.
    void Invoke(const std::function<void()>& handler);

    // The default handler: shows the error box for message, then gives the
    // window that was active, and its focused control, back their focus.
    void ShowError(std::string_view message);

    // Realizes and shows the main form (the first one created), on screen
    // (FormWindow::KeepOnScreen); its first control in the tab order gets
    // the focus. The other forms stay hidden
    // and are never realized.
    void ShowForms();

    // The window realizing form, or nullptr when it has none.
    FormWindow* WindowOf(const platform::Form& form) const;

    // Shows the forms and runs the message loop until the main window closes.
    int Run();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FormWindow* Realize(platform::Form& form);
    void Forget(const platform::Form& form);

    std::unique_ptr<QApplication> qtApplication_;
    std::string title_;
    MessageBoxReporter standardReporter_;
    ErrorReporter* reporter_ = nullptr;
    std::map<const platform::Form*, FormWindow*> windows_;
    bool running_ = false;
};

}  // namespace platform::qt
