#pragma once
// The tool's output: a header line and one tab-separated row per case.

#include <string>
#include <string_view>

#include "solvetool/SolveToolCase.h"

namespace solvetool {

// Column names, tab-separated, with the line break.
std::string HeaderLine();

// m, n, a and b with `digits` significant digits and "." as the separator;
// their columns are empty in an error row. Ends with the line break.
std::string RowLine(const CaseRow& row, int digits);

// A text made safe for one tab-separated field: tabs, line breaks and other
// control characters appear as \t, \n, \r or \xHH.
std::string EscapeField(std::string_view text);

}  // namespace solvetool
