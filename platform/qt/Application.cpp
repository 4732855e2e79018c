#include "platform/qt/Application.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QWidget>
#include <exception>

#include "platform/Errors.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/ProgramTitle.h"

namespace platform::qt {
namespace {

Application* gInstance = nullptr;

}  // namespace

Application::Application(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) {
        qtApplication_ = std::make_unique<QApplication>(argc, argv);
    }
    // Settings live under the program's own name (~/.config/vantrel/),
    // whichever file of it is running.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kSettingsName));
    // The file actually running, as the system names it; the command line's
    // own name only when the system cannot tell.
    title_ = TitleFromProgramPath(QCoreApplication::applicationFilePath().toStdString());
    if (title_.empty() && argc > 0) title_ = TitleFromProgramPath(argv[0]);
    // The program's icon, when it has one compiled in, marks its windows.
    if (QFile::exists(QString::fromLatin1(kProgramIcon))) {
        QApplication::setWindowIcon(QIcon(QString::fromLatin1(kProgramIcon)));
    }
    // The system's announcement of new regional settings reaches the
    // application object itself.
    QCoreApplication::instance()->installEventFilter(this);
    gInstance = this;
}

Application::~Application() {
    QCoreApplication::instance()->removeEventFilter(this);
    const auto windows = windows_;
    windows_.clear();
    for (const auto& [form, window] : windows) delete window;
    gInstance = nullptr;
}

Application* Application::Instance() {
    return gInstance;
}

ErrorReporter* Application::SetErrorReporter(ErrorReporter* reporter) {
    ErrorReporter* previous = reporter_;
    reporter_ = reporter;
    return previous;
}

void Application::Invoke(const std::function<void()>& handler) {
    // Nothing may unwind through Qt's event dispatch, so every error stops
    // here. The runtime's own errors are std::exceptions too.
    try {
        handler();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void Application::ShowError(std::string_view message) {
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focused = QApplication::focusWidget();
    ErrorReporter& reporter = reporter_ != nullptr ? *reporter_ : standardReporter_;
    reporter.Show(MakeErrorBox(title_, message), active);
    // Give the window back its focus as if it had never lost it: the control
    // is told the window became active again, not that the user moved on.
    if (active != nullptr) active->activateWindow();
    if (focused != nullptr) focused->setFocus(Qt::ActiveWindowFocusReason);
}

void Application::ShowForms() {
    platform::Form* main = platform::MainForm();
    if (main == nullptr) return;
    main->SetVisible(true);
    FormWindow* window = Realize(*main);
    window->show();
    // The frame's size is known once the window is shown.
    window->KeepOnScreen();
    window->FocusFirstControl();
    window->activateWindow();
}

FormWindow* Application::WindowOf(const platform::Form& form) const {
    const auto found = windows_.find(&form);
    return found == windows_.end() ? nullptr : found->second;
}

int Application::Run() {
    running_ = true;
    ShowForms();
    const int code = QApplication::exec();
    running_ = false;
    return code;
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
        for (const auto& [form, window] : windows_) {
            if (platform::Form* shown = window->Form()) shown->SettingsChanged();
        }
    }
    return QObject::eventFilter(watched, event);
}

FormWindow* Application::Realize(platform::Form& form) {
    if (FormWindow* existing = WindowOf(form)) return existing;
    auto* window = new FormWindow(form, *this);
    windows_[&form] = window;
    window->SetClosedHandler([this, &form] {
        // Closing the main window ends the message loop, and so the program.
        if (running_ && &form == platform::MainForm()) QCoreApplication::quit();
    });
    window->SetDestroyedHandler([this, &form] { Forget(form); });
    return window;
}

void Application::Forget(const platform::Form& form) {
    windows_.erase(&form);
}

}  // namespace platform::qt
