// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The .vantrel session file: JSON with a format name and a version, as
// docs/session-format.md describes it. Reading either gives a whole session
// or an error that names the file and what is wrong in it; writing goes to a
// temporary file in the same folder that is flushed to the disk and then
// renamed over the target, so the old file stays whole when anything fails.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "session/Session.h"

namespace session {

// The format name and the newest version this program reads and writes.
inline constexpr std::string_view kFormatName = "vantrel-session";
// Version 2 added an expert's picked Beta and a median's weight; version 1
// files still read.
inline constexpr int kFormatVersion = 2;

// The suffix of session files.
inline constexpr std::string_view kFileSuffix = ".vantrel";

// A session file that cannot be read or written. what() is the whole message
// for the user: "<file>: <what is wrong>", for example
// "three.vantrel: expert 2, judgement 3: 'x' must be a number between 0 and 1".
class SessionFileError : public platform::RuntimeError {
  public:
    using platform::RuntimeError::RuntimeError;
};

// The session a file's text describes. `fileName` only names the file in
// messages. Throws SessionFileError.
Session ParseSession(std::string_view text, std::string_view fileName);

// The file text of a session (UTF-8 JSON, two-space indents, ending with a
// line break), with the running program's version as "savedBy". Throws
// SessionFileError (naming `fileName`) when the session holds a value the
// file cannot keep, as reading it back would fail: see CheckSession.
std::string SessionText(const Session& session, std::string_view fileName = "session");

// Checks every value the way reading a file does; throws SessionFileError
// "<fileName>: <where>: <what is wrong>" at the first bad value.
void CheckSession(const Session& session, std::string_view fileName);

// Reads a session file. Throws SessionFileError naming `path` as it was
// given: the system's reason when the file cannot be read, else what
// ParseSession finds.
Session LoadSession(const std::filesystem::path& path);

// Reads a session file into `open`, replacing it only when the whole file
// read: on any error `open` is left exactly as it was and the error thrown.
void OpenSession(const std::filesystem::path& path, Session& open);

// Writes the session to `path`: the text goes to a new temporary file in the
// same folder, is flushed to the disk (fsync) and renamed over `path`, and
// the folder is flushed. An existing file keeps its permissions. On failure
// the temporary file is removed, `path` is left as it was, and
// SessionFileError gives the file and the system's reason ("cannot save
// <path>: No space left on device").
void SaveSession(const Session& session, const std::filesystem::path& path);

}  // namespace session
