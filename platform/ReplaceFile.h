// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a whole file so that a failure leaves the old one as it was: the
// text goes to a new temporary file beside the target, is flushed to the
// disk and renamed over it.

#include <functional>
#include <string>

namespace platform {

// Writes a file through `write`, which is handed an open file descriptor
// and returns 0 or the errno of its failure. The file is a new temporary
// one beside `path`, renamed over `path` once written and flushed; an
// existing file keeps its permissions. A target that is not a regular file
// (a device such as /dev/full, a pipe) is written directly. An existing
// file that cannot be written, or whose permissions allow no one to write
// it (a read-only file, even for root), is refused and left as it was.
// Returns "" on success, else the reason in the system's words ("No space
// left on device", "Permission denied"); nothing is left behind. An
// exception from `write` removes the temporary file and goes on.
std::string ReplaceFile(const std::string& path, const std::function<int(int fd)>& write);

// Writes all of `size` bytes to `fd`, going on after short writes; 0 or the
// errno of the failure (ENOSPC for a write that takes nothing).
int WriteAll(int fd, const char* data, std::size_t size);

}  // namespace platform
