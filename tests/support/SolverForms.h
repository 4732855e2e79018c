#pragma once
// The evaluator and solver forms for one test or benchmark, created as the
// program creates them at start-up and destroyed at the end; and one
// calculation's inputs, entered as the calculator enters them.

#include "fit/FitResult.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "solver/ParamUnit.h"

inline void EnterStatements(const fit::Statements& s) {
    ParamForm->LowerQ = s.lower.percent;
    ParamForm->LowerX = s.lower.x;
    ParamForm->UpperQ = s.upper.percent;
    ParamForm->UpperX = s.upper.x;
}

class SolverForms {
  public:
    SolverForms() {
        platform::CreateForm(BetaForm);
        platform::CreateForm(ParamForm);
    }
    explicit SolverForms(const fit::Statements& s) : SolverForms() { EnterStatements(s); }
    ~SolverForms() {
        platform::DestroyForms();
        BetaForm = nullptr;
        ParamForm = nullptr;
    }
    SolverForms(const SolverForms&) = delete;
    SolverForms& operator=(const SolverForms&) = delete;
};
