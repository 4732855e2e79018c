#pragma once
// The evaluator and solver forms for one test or benchmark, created as the
// program creates them at start-up and destroyed at the end; and one
// calculation's inputs, entered as the calculator enters them.

#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "solver/ParamUnit.h"

// One calculation's inputs: the lower and the upper quantile statement.
struct Statements {
    int lowerQ;
    long double lowerX;
    int upperQ;
    long double upperX;
};

inline void EnterStatements(const Statements& s) {
    ParamForm->LowerQ = s.lowerQ;
    ParamForm->LowerX = s.lowerX;
    ParamForm->UpperQ = s.upperQ;
    ParamForm->UpperX = s.upperX;
}

class SolverForms {
  public:
    SolverForms() {
        platform::CreateForm(BetaForm);
        platform::CreateForm(ParamForm);
    }
    explicit SolverForms(const Statements& s) : SolverForms() { EnterStatements(s); }
    ~SolverForms() {
        platform::DestroyForms();
        BetaForm = nullptr;
        ParamForm = nullptr;
    }
    SolverForms(const SolverForms&) = delete;
    SolverForms& operator=(const SolverForms&) = delete;
};
