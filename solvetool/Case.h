#pragma once
// One case of the command-line solver: four input texts in, one result row
// out. Bad inputs and failed solves become error rows; nothing is thrown.

#include <array>
#include <string>
#include <string_view>

#include "fit/FitResult.h"

namespace solvetool {

// The four texts in the order given: LQ LX UQ UX.
using CaseFields = std::array<std::string, 4>;
inline constexpr std::array<std::string_view, 4> kFieldNames = {"LQ", "LX", "UQ", "UX"};

// A case as given and what its solve means; the result's outcome is Error
// when a field did not read or the solve failed.
struct CaseRow {
    CaseFields fields;
    fit::FitResult result;
    // False when the fields never became statements (the result's statements
    // are then empty, not the case's).
    bool statementsRead = true;
};

CaseRow ErrorRow(const CaseFields& fields, std::string note);

// Reads the fields (x values with "." as the separator, whatever the regional
// settings), solves with ParamForm as the calculator does, and says what the
// result means. BetaForm and ParamForm must exist.
CaseRow SolveCase(const CaseFields& fields);

}  // namespace solvetool
