#pragma once
// One batch line as vantrel-solve answers it, apart from reading the line and
// writing the row: shared by the batch loop and the line fuzz target.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solvetool/Case.h"

namespace solvetool {

// The first four values as case fields; missing ones are empty.
CaseFields FirstFour(const std::vector<std::string>& values);

// nullopt for a line to skip (blank or a comment); otherwise its row: the
// solved case when the line has four fields, else an error row giving the
// count. BetaForm and ParamForm must exist.
std::optional<CaseRow> RowForLine(std::string_view line);

}  // namespace solvetool
