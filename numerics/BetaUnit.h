#pragma once
// Special functions: ln Γ and the regularized incomplete beta function
// I_x(a, b), all in the 80-bit extended format.

#include "platform/Form.h"

// ln Γ(x). Exactly 0 at x = 0; for x >= 1 a six-term Lanczos series; below 1
// the reflection formula with one recursive call at 2 - x.
long double LogGamma(long double x);

// The continued fraction for the incomplete beta function, at most 10000
// terms. When it does not settle it says so on the console, waits for a line
// of input and returns its last approximant.
long double BETACF(long double a, long double b, long double x);

// The evaluator: callers store X, A and B and call BETAI. A hidden form that
// only holds the three arguments.
class TBetaForm : public platform::Form {
  public:
    TBetaForm();

    void FormCreate(platform::Form* sender) override;

    // I_X(A, B). X outside [0, 1] is reported on the console (then waits for
    // a line of input) before the evaluation goes on.
    long double BETAI();

    long double X = 0;
    long double A = 0;
    long double B = 0;
};

extern TBetaForm* BetaForm;
