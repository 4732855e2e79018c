// The calculator: the application object, then the calculator window (the
// main window, created first), the evaluator and the solver (hidden), the
// result panels' menus and keys with the distribution window, then the
// message loop until the main window closes. `--report` writes a session's
// report without any window; a session file named on the command line is
// opened once the calculator is up.

#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "calculator/CommandLine.h"
#include "calculator/MainUnit.h"
#include "calculator/ResultActions.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "platform/StandardStreams.h"
#include "platform/Version.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormWindow.h"
#include "solver/ParamUnit.h"

namespace {

// --version is answered before the Qt application exists, so it works on a
// machine without a display (package checks, scripts over ssh).
bool AsksForVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Before Qt or anything else opens a file that could take the number of
    // a closed standard stream.
    platform::TakeClosedStandardStreams();
    if (AsksForVersion(argc, argv)) {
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
    application.ShowForms();
    calculator::ResultActions::Attach(*application.WindowOf(*Vantrel));
    if (!sessionArgument.error.empty() || sessionArgument.path) {
        // Once the window is up, so an error box has it to stand over.
        QTimer::singleShot(0, &application, [&application, &sessionArgument] {
            const std::string message = sessionArgument.error.empty()
                                            ? calculator::OpenSessionArgument(*sessionArgument.path)
                                            : sessionArgument.error;
            if (!message.empty()) application.ShowError(message);
        });
    }
    const int code = application.Run();
    platform::DestroyForms();
    return code;
}
