#pragma once
// One case of the command-line solver: four input texts in, one result row
// out. Bad inputs and failed solves become error rows; nothing is thrown.

#include <array>
#include <string>
#include <string_view>

namespace solvetool {

enum class Status {
    Fit,             // the bisection on the total met its tolerance
    NoBracket,       // bisection skipped: the doubled total reached the ceiling
    IterationLimit,  // bisection stopped at its iteration limit
    Error,           // a field did not read, or the solve raised an error
};

std::string_view StatusName(Status status);

// The four texts in the order given: LQ LX UQ UX.
using CaseFields = std::array<std::string, 4>;
inline constexpr std::array<std::string_view, 4> kFieldNames = {"LQ", "LX", "UQ", "UX"};

struct CaseRow {
    CaseFields fields;
    Status status = Status::Error;
    long double mean = 0;   // m
    long double total = 0;  // n
    int brack1 = 0;
    int brack2 = 0;
    int brack3 = 0;
    std::string note;
};

CaseRow ErrorRow(const CaseFields& fields, std::string note);

// Reads the fields (x values with "." as the separator, whatever the regional
// settings), solves with ParamForm as the calculator does, and says what the
// result means. BetaForm and ParamForm must exist.
CaseRow SolveCase(const CaseFields& fields);

}  // namespace solvetool
