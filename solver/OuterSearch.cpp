// The outer search over the total n: doubling from 1, then the Brack3
// bisection. Like the inner searches it does no arithmetic that can raise a
// reported flag (n stays in (0, 2^19], xq in [0, 1] and LowerX is finite), so
// it needs no checks of its own.

#include <cmath>

#include "numerics/FastPath.h"
#include "solver/ParamUnit.h"
#include "solver/PeakCell.h"
#include "solver/SearchMemo.h"

void TParamForm::EvaluateAt(long double n, long double& m, long double& xq) {
    m = FindMean(UpperX, n, static_cast<long double>(UpperQ));
    xq = FindQuantile(m, n, static_cast<long double>(LowerQ) * 0.01L);
}

void TParamForm::BracketTotal(long double& m, long double& n, long double& xq) {
    n = 1;
    EvaluateAt(n, m, xq);
    while (LowerX > xq && n < MaxTotal) {
        n = n * 2;
        EvaluateAt(n, m, xq);
    }
    n = n * 2;
}

void TParamForm::Solve() {
    fastpath::ForgetEvaluations();
    ForgetSearches();
    Brack1Peak = 0;
    Brack2Peak = 0;
    Brack3Peak = 0;
    Brack3Count = 0;
    Proceed = true;

    long double m;
    long double n;
    long double xq;
    BracketTotal(m, n, xq);

    TotalSearch = TotalSearchEnd::Skipped;
    if (n < MaxTotal) {
        // The bracket is [0, 4 x the last total tried]; its midpoint is the
        // doubled total again.
        long double lo = 0;
        long double hi = n * 2;
        n = (lo + hi) * 0.5L;
        EvaluateAt(n, m, xq);
        while (!(Brack3Tolerance >= std::fabs(xq - LowerX)) && Proceed) {
            ++Brack3Count;
            if (LowerX >= xq) {
                lo = n;
            } else {
                hi = n;
            }
            n = (lo + hi) * 0.5L;
            EvaluateAt(n, m, xq);
            Proceed = Brack3Count <= MaxIterations;
        }
        // The limit also ends the loop when the tolerance was met on the very
        // last iteration allowed.
        if (Proceed) {
            TotalSearch = TotalSearchEnd::ToleranceMet;
        } else if (Brack3Tolerance >= std::fabs(xq - LowerX)) {
            TotalSearch = TotalSearchEnd::ToleranceMetOnLastIteration;
        } else {
            TotalSearch = TotalSearchEnd::IterationLimit;
        }
    }
    // A bisection that stopped on its limit, or never ran, reports 0.
    if (Proceed && Brack3Count > Brack3Peak) Brack3Peak = Brack3Count;
    ShowPeak(*Panel10, Brack3Peak);

    AlphaOut = m;
    BetaOut = n;
    LowerQuantileOut = xq;
}
