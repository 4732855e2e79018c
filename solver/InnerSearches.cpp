// Brack1 and Brack2: the two bisections on [0, 1] that invert the incomplete
// beta function along one coordinate each.
//
// No operation here can raise a reported floating-point flag: m, mid and the
// bounds stay in [0, 1], n stays below 2^19, and v and p are finite, so the
// products, sums and differences neither overflow nor meet an invalid
// operand. Every failure comes from BETAI, which checks its own arithmetic.

#include <cmath>

#include "numerics/BetaUnit.h"
#include "solver/ParamUnit.h"
#include "solver/PeakCell.h"

namespace {

// Percent to probability, in the same extended steps wherever it is needed.
long double Percent(long double q) {
    return q * 0.01L;
}

}  // namespace

long double TParamForm::Probability(long double x, long double m, long double n) {
    BetaForm->X = x;
    BetaForm->A = n * m;
    BetaForm->B = (1 - m) * n;
    return BetaForm->BETAI();
}

long double TParamForm::FindQuantile(long double m, long double n, long double p) {
    Brack1Count = 0;
    long double lo = 0;
    long double hi = 1;
    long double mid = (lo + hi) * 0.5L;
    long double v = Probability(mid, m, n);
    // The count is tested before it is raised, so MaxIterations + 1
    // iterations are admitted.
    while (!(Brack1Tolerance >= std::fabs(v - p)) && Brack1Count <= MaxIterations) {
        ++Brack1Count;
        if (p >= v) {
            lo = mid;
        } else {
            hi = mid;
        }
        mid = (lo + hi) * 0.5L;
        v = Probability(mid, m, n);
    }
    if (Brack1Count > Brack1Peak) Brack1Peak = Brack1Count;
    ShowPeak(*Panel6, Brack1Peak);
    return mid;
}

long double TParamForm::FindMean(long double x, long double n, long double q) {
    Brack2Count = 0;
    long double lo = 0;
    long double hi = 1;
    long double mid = (lo + hi) * 0.5L;
    long double v = Probability(x, mid, n);
    while (!(Brack2Tolerance >= std::fabs(v - Percent(q))) && Brack2Count <= MaxIterations) {
        ++Brack2Count;
        // A larger mean fraction moves mass up and lowers the probability.
        if (v > Percent(q)) {
            lo = mid;
        } else {
            hi = mid;
        }
        mid = (lo + hi) * 0.5L;
        v = Probability(x, mid, n);
    }
    if (Brack2Count > Brack2Peak) Brack2Peak = Brack2Count;
    ShowPeak(*Panel8, Brack2Peak);
    return mid;
}
