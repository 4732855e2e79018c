// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/CommandLine.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/SafeText.h"
#include "report/Report.h"
#include "session/SessionFile.h"

namespace calculator {
namespace {

// The receiver is created on the first call, so it is ready however early it is set. Returning a
// reference lets SetSessionReceiver assign to the same object that OpenSessionArgument calls.
SessionReceiver& Receiver() {
    static SessionReceiver receiver;
    return receiver;
}

// The message is passed as an argument and not as the format, so a percent sign in a file name
// prints as it is.
void Say(const std::string& message) {
    std::fprintf(stderr, "vantrel: %s\n", message.c_str());
}

}  // namespace

// This is looser than RunReport, which wants the option first: "vantrel FILE --report" is accepted
// here and then ends there with the usage status.
bool AsksForReport(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0) return true;
    }
    return false;
}

int RunReport(int argc, char** argv) {
    // Four arguments are the program name, the option, the session and the output.
    if (argc != 4 || std::strcmp(argv[1], "--report") != 0) {
        Say("the report is written by: vantrel --report FILE.vantrel OUT.html (or OUT.pdf)");
        return kReportUsage;
    }
    const std::string sessionPath = argv[2];
    // A name that is not UTF-8 would become another name on its way through
    // Qt's text: the report would land in a file the user did not name.
    if (!platform::IsUtf8(argv[3])) {
        Say(platform::Quoted(argv[3]) +
            ": the report's file name is not UTF-8 text; give it a name that is");
        return kReportFailed;
    }
    const QString out = QString::fromUtf8(argv[3]);
    if (!report::ReportKindFor(out)) {
        Say(std::string(argv[3]) +
            ": a report is written as HTML or PDF; the file name must end in .html or .pdf");
        return kReportUsage;
    }
    // The report draws text and pictures but opens no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is told of one argument, the program name, so it does not take the report's arguments for
    // its own. It keeps a reference to this count, which must therefore outlive the application
    // object.
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    session::Session session;
    try {
        session = session::LoadSession(sessionPath);
    } catch (const session::SessionFileError& error) {
        Say(error.what());
        return kReportFailed;
    }
    try {
        report::ReportSource source;
        // The source only points to the session, so the session has to live until WriteReport
        // returns.
        source.session = &session;
        source.sessionName =
            QString::fromStdString(std::filesystem::path(sessionPath).filename().string());
        report::WriteReport(source, out);
    } catch (const std::exception& error) {
        Say(error.what());
        return kReportFailed;
    }
    return kReportWritten;
}

// With no file named, both path and error stay empty, which is not a failure. A name that begins
// with a dash is skipped as an option.
SessionArgument FindSessionArgument(const std::vector<std::string>& arguments) {
    SessionArgument found;
    std::vector<std::string> files;
    for (const std::string& a : arguments) {
        if (a.empty() || a.front() == '-') continue;
        files.push_back(a);
    }
    if (files.size() == 1) found.path = files.front();
    if (files.size() > 1) {
        // At most two names are quoted: three files a, b and c give "names 3 (a, b, ...)".
        found.error = "one session file at a time: the command line names " +
                      std::to_string(files.size()) + " (" + files[0] + ", " + files[1] +
                      (files.size() > 2 ? ", ..." : "") + ")";
    }
    return found;
}

void SetSessionReceiver(SessionReceiver receiver) {
    Receiver() = std::move(receiver);
}

// The file is read before the receiver is looked at, so a bad file is reported as such even when
// no window could show it.
std::string OpenSessionArgument(const std::filesystem::path& path) {
    session::Session session;
    try {
        session = session::LoadSession(path);
    } catch (const session::SessionFileError& error) {
        return error.what();
    }
    if (!Receiver()) {
        return path.string() +
               ": the session reads, but this build has no window to show sessions in; "
               "vantrel --report writes its report";
    }
    // The session is moved out, so it must not be used after this call. An exception thrown by the
    // receiver is not caught here.
    Receiver()(std::move(session), path);
    return {};
}

}  // namespace calculator
