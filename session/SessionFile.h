// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The .vantrel session file: JSON with a format name and a version, as
// docs/session-format.md describes it. Reading either gives a whole session
// or an error that names the file and what is wrong in it; writing goes to a
// temporary file in the same folder that is flushed to the disk and then
// renamed over the target, so the old file stays whole when anything fails.

#include <cstddef>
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
inline constexpr int kFormatVersion = 3;

// The limits of what a session file may be: no real session comes near
// them, and a file past them is refused with an error naming the file, not
// read on until memory or the stack runs out.
inline constexpr std::size_t kLargestFile = std::size_t{64} << 20;  // bytes
inline constexpr int kDeepestNesting = 32;  // objects and lists within each other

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

// The text of a session from an open file descriptor (a file, a pipe,
// standard input), read to its end. The reading stops early, without an
// error, at the first byte that no JSON text can hold (a NUL, another control
// character, a byte that is not UTF-8), so the parser reports it there, and
// after a first non-blank byte that cannot start a session (anything but
// "{"): /dev/zero and /dev/urandom end at once. Throws SessionFileError
// naming `name` for a text over kLargestFile bytes and with the system's
// reason for a failed read.
std::string ReadSessionText(int fd, std::string_view name);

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
