// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `vantrel` does with its command line beyond Qt's own options:
//
//   vantrel --version                      prints the version
//   vantrel --report FILE.vantrel OUT      writes the session's report, HTML
//                                          or PDF by OUT's suffix, with no
//                                          window (and no display needed)
//   vantrel FILE.vantrel                   opens the session
//
// The report runs before the calculator exists; the session is read after
// the application object has taken Qt's options, and handed to whatever
// window shows sessions.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/Session.h"

namespace calculator {

// Exit statuses of `vantrel --report`.
inline constexpr int kReportWritten = 0;
inline constexpr int kReportFailed = 1;  // the session did not read or the report did not write
inline constexpr int kReportUsage = 2;   // a wrong command line

// True when the command line asks for a report (has --report anywhere).
bool AsksForReport(int argc, char** argv);

// Runs `vantrel --report FILE.vantrel OUT`: reads the session, writes the
// report, says on standard error what went wrong ("vantrel: <file>: ...")
// and returns the exit status. Creates its own Qt application on the
// offscreen platform (unless QT_QPA_PLATFORM names another), so it works
// without a display.
int RunReport(int argc, char** argv);

// The session file named on a command line whose Qt options are already
// taken out: the one argument that is not an option. `error` says what is
// wrong when there are several.
struct SessionArgument {
    std::optional<std::filesystem::path> path;
    std::string error;
};
SessionArgument FindSessionArgument(const std::vector<std::string>& arguments);

// The hook for the window that shows sessions: it takes the session read
// from the command line and the file it came from. Until a window sets it,
// OpenSessionArgument says that the session was read but there is nowhere
// to show it.
using SessionReceiver =
    std::function<void(session::Session session, const std::filesystem::path& file)>;
void SetSessionReceiver(SessionReceiver receiver);

// Reads the session file and gives it to the receiver. Returns the message
// for the user when the file does not read (naming the file and what is
// wrong) or when no receiver is set; empty when the receiver took it.
std::string OpenSessionArgument(const std::filesystem::path& path);

}  // namespace calculator
