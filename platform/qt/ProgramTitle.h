#pragma once
// The application title, taken from the program file's name.

#include <string>
#include <string_view>

namespace platform::qt {

// The file name without its directory and without everything from its first
// period on, with the first character as it stands and the others in lower
// case: "/usr/bin/vantrel" gives "vantrel", "/opt/VANTREL.bin" gives "Vantrel".
std::string TitleFromProgramPath(std::string_view path);

}  // namespace platform::qt
