// The calculator: the application object, then the calculator window (the
// main window, created first), the evaluator and the solver (hidden), the
// result panels' menus and keys with the distribution and judgements
// windows, then the message loop until the main window closes. With
// --judgements only the judgements window opens. `--report` writes a
// session's report without any window; a session file named on the command
// line is opened once the calculator is up, in a Judgements window.

#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QString>
#include <QWidget>

#include "calculator/CommandLine.h"
#include "calculator/MainUnit.h"
#include "calculator/ResultActions.h"
#include "judgements/JudgementsWindow.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "platform/StandardStreams.h"
#include "platform/Version.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormWindow.h"
#include "solver/ParamUnit.h"

namespace {

// --version and --help are answered before the Qt application exists, so
// they work on a machine without a display (package checks, scripts over
// ssh).
bool Asks(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) return true;
    }
    return false;
}

constexpr const char* kUsage =
    "Usage: vantrel [Qt options] [FILE.vantrel]\n"
    "       vantrel --judgements\n"
    "       vantrel --report FILE.vantrel OUT.html|OUT.pdf\n"
    "       vantrel --version | --help\n"
    "\n"
    "Opens the calculator window: type two quantile statements (a percentage\n"
    "and an x value in [0, 1] each) and it fits the Beta(a, b) distribution\n"
    "that meets both.\n"
    "\n"
    "Options:\n"
    "  --judgements open the Judgements window alone: several judgements of\n"
    "               any kind, refitted as you type\n"
    "  --report     write the report of a session as HTML or PDF and exit,\n"
    "               without opening a window\n"
    "  --help       print this text and exit, without opening a window\n"
    "  --version    print the version and exit, without opening a window\n"
    "  Qt's options, such as -platform NAME, are passed on to Qt.\n"
    "\n"
    "Files: vantrel reads the session file (.vantrel) named on its command\n"
    "line or opened in the Judgements window, and writes only what you save:\n"
    "sessions, images (PNG, SVG or PDF) and reports. It remembers the\n"
    "sessions opened lately in its settings file.\n"
    "\n"
    "The manual page: man vantrel. For scripts: vantrel-solve --help.\n";

// Prints text to standard output; 0 when it all went out. An output that
// was not open at start holds /dev/null: no text goes out, as before.
int Print(const char* text) {
    if (platform::ClosedAtStart(STDOUT_FILENO)) return 1;
    return std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before Qt or anything else opens a file that could take the number of
    // a closed standard stream.
    platform::TakeClosedStandardStreams();
    if (Asks(argc, argv, "--help")) return Print(kUsage);
    if (Asks(argc, argv, "--version")) {
        // An output that was not open at start holds /dev/null: no line
        // goes out, as before.
        if (platform::ClosedAtStart(STDOUT_FILENO)) return 1;
        return std::printf("%s\n", platform::kVersionLine) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    }
    if (calculator::AsksForReport(argc, argv)) return calculator::RunReport(argc, argv);
    platform::qt::Application application(argc, argv);
    // What is left once Qt has taken its own options.
    const calculator::SessionArgument sessionArgument =
        calculator::FindSessionArgument(std::vector<std::string>(argv + 1, argv + argc));
    platform::CreateForm(Vantrel);
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    if (Asks(argc, argv, "--judgements")) {
        // The judgements window alone, filled with the calculator's first
        // statements; the program ends when it closes.
        const auto text = [](const platform::Control* box) {
            return QString::fromStdString(box->Caption());
        };
        judgements::JudgementsWindow window(
            judgements::StatementJudgements(text(Vantrel->SpinEdit1), text(Vantrel->Edit1),
                                            text(Vantrel->SpinEdit2), text(Vantrel->Edit2)));
        window.show();
        const int code = QApplication::exec();
        platform::DestroyForms();
        return code;
    }
    application.ShowForms();
    platform::qt::FormWindow* calculatorWindow = application.WindowOf(*Vantrel);
    calculator::ResultActions::Attach(*calculatorWindow);
    // A session named on the command line opens in a Judgements window of
    // its own beside the calculator.
    calculator::SetSessionReceiver(
        [calculatorWindow](const session::Session& session, const std::filesystem::path& file) {
            auto* window = new judgements::JudgementsWindow(
                session, QString::fromStdString(file.string()), calculatorWindow);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
            window->raise();
            window->activateWindow();
        });
    if (!sessionArgument.error.empty() || sessionArgument.path) {
        // Once the window is up and on the screen (a window manager places
        // it after it is shown), so an error box has it to stand over and
        // the session's window goes beside it where it stays. A display
        // that never shows it gets the session after two seconds.
        auto* wait = new QTimer(&application);
        auto* waited = new QElapsedTimer;
        waited->start();
        QObject::connect(
            wait, &QTimer::timeout, &application,
            [&application, &sessionArgument, calculatorWindow, wait, waited] {
                const QWindow* handle = calculatorWindow->windowHandle();
                if ((handle == nullptr || !handle->isExposed()) && waited->elapsed() < 2000) return;
                wait->stop();
                wait->deleteLater();
                delete waited;
                const std::string message =
                    sessionArgument.error.empty()
                        ? calculator::OpenSessionArgument(*sessionArgument.path)
                        : sessionArgument.error;
                if (!message.empty()) application.ShowError(message);
            });
        wait->start(50);
    }
    const int code = application.Run();
    platform::DestroyForms();
    return code;
}
