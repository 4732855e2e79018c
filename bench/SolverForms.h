#pragma once
// The evaluator and solver forms for one benchmark, created as the program
// creates them at start-up, holding the inputs of one calculation, and
// destroyed when the benchmark ends.

#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "solver/ParamUnit.h"

struct Statements {
    int lowerQ;
    long double lowerX;
    int upperQ;
    long double upperX;
};

class SolverForms {
  public:
    explicit SolverForms(const Statements& s) {
        platform::CreateForm(BetaForm);
        platform::CreateForm(ParamForm);
        ParamForm->LowerQ = s.lowerQ;
        ParamForm->LowerX = s.lowerX;
        ParamForm->UpperQ = s.upperQ;
        ParamForm->UpperX = s.upperX;
    }
    ~SolverForms() {
        platform::DestroyForms();
        BetaForm = nullptr;
        ParamForm = nullptr;
    }
    SolverForms(const SolverForms&) = delete;
    SolverForms& operator=(const SolverForms&) = delete;
};
