#pragma once
// Solving checked inputs and saying in plain words what the result means.

#include <string>

#include "solvetool/SolveToolCase.h"

namespace solvetool {

struct CaseInputs {
    int lowerQ = 0;
    long double lowerX = 0;
    int upperQ = 0;
    long double upperX = 0;
    // The x values as typed, for the notes.
    std::string lowerXText;
    std::string upperXText;
};

// Runs ParamForm's Solve on the inputs and classifies its ending. The fields
// of the returned row are left empty; errors raised by the solve become an
// error row with the runtime's message.
CaseRow SolveInputs(const CaseInputs& inputs);

}  // namespace solvetool
