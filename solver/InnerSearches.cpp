// Brack1 and Brack2: the two bisections on [0, 1] that invert the incomplete
// beta function along one coordinate each.
//
// No operation here can raise a reported floating-point flag: m, mid and the
// bounds stay in [0, 1], n stays below 2^19, and v and p are finite, so the
// products, sums and differences neither overflow nor meet an invalid
// operand. Every failure comes from BETAI, which checks its own arithmetic.

#include <climits>
#include <cmath>
#include <cstdint>

#include "numerics/BetaUnit.h"
#include "numerics/FastPath.h"
#include "numerics/MemoSlot.h"
#include "solver/ParamUnit.h"
#include "solver/PeakCell.h"
#include "solver/SearchMemo.h"

namespace {

// Percent to probability, in the same extended steps wherever it is needed.
long double Percent(long double q) {
    return q * 0.01L;
}

// The bisection both searches run: evaluate at the midpoint of [lo, hi]
// until the value is within tolerance of the target or the iteration limit
// is passed. The count is tested before it is raised, so maxIterations + 1
// iterations are admitted. movesLow(v) tells which end the midpoint replaces.
//
// Once an iteration leaves both ends as they were, the midpoint, the value
// there and so every later iteration repeat it exactly. The fast path then
// goes straight to the end of the limit, provided the evaluation that would be
// repeated said nothing on the console (it raised nothing, or it would not
// have returned).
template <class Evaluate, class MovesLow>
long double Bisect(int& count, int maxIterations, long double tolerance, long double target,
                   Evaluate evaluate, MovesLow movesLow) {
    count = 0;
    long double lo = 0;
    long double hi = 1;
    long double mid = (lo + hi) * 0.5L;
    std::uint64_t touches = fastpath::consoleTouches;
    long double v = evaluate(mid);
    while (!(tolerance >= std::fabs(v - target)) && count <= maxIterations) {
        ++count;
        const long double oldLo = lo;
        const long double oldHi = hi;
        if (movesLow(v)) {
            lo = mid;
        } else {
            hi = mid;
        }
        if (fastpath::enabled && touches == fastpath::consoleTouches && maxIterations < INT_MAX &&
            memo::SameBits(lo, oldLo) && memo::SameBits(hi, oldHi)) {
            // This iteration and those up to the limit evaluate at mid again.
            fastpath::tally.performed += static_cast<std::uint64_t>(maxIterations) + 2 - count;
            count = maxIterations + 1;
            break;
        }
        mid = (lo + hi) * 0.5L;
        touches = fastpath::consoleTouches;
        v = evaluate(mid);
    }
    return mid;
}

// The end of a search, whether it ran or was repeated from memory.
void RecordPeak(int count, int& peak, platform::Control& cell) {
    if (count > peak) peak = count;
    ShowPeak(cell, peak);
}

// Makes the effects of a remembered search again.
long double Repeat(const SearchOutcome& o, int& count, int& peak, platform::Control& cell) {
    BetaForm->X = o.x;
    BetaForm->A = o.a;
    BetaForm->B = o.b;
    count = o.count;
    fastpath::tally.performed += static_cast<std::uint64_t>(o.count) + 1;
    RecordPeak(count, peak, cell);
    return o.result;
}

SearchOutcome Outcome(long double result, int count) {
    return {result, count, BetaForm->X, BetaForm->A, BetaForm->B};
}

// One inner search with its memory: a remembered outcome repeats its effects;
// otherwise the bisection runs, its peak is shown, and what it left is kept
// when it said nothing on the console. The count, peak and cell are the
// search's own.
template <class Evaluate, class MovesLow>
long double Search(SearchMemo& memo, const SearchKey& key, int& count, int& peak,
                   platform::Control& cell, long double target, Evaluate evaluate,
                   MovesLow movesLow) {
    const bool fast = fastpath::enabled;
    if (fast) {
        if (const SearchOutcome* o = memo.Find(key)) return Repeat(*o, count, peak, cell);
    }
    const std::uint64_t touches = fastpath::consoleTouches;
    const long double mid =
        Bisect(count, key.maxIterations, key.tolerance, target, evaluate, movesLow);
    RecordPeak(count, peak, cell);
    if (fast && touches == fastpath::consoleTouches) memo.Keep(key, Outcome(mid, count));
    return mid;
}

SearchMemo gQuantileSearches;
SearchMemo gMeanSearches;

}  // namespace

void ForgetSearches() {
    gQuantileSearches.Clear();
    gMeanSearches.Clear();
}

std::size_t SearchMemoryBytes() {
    return sizeof(gQuantileSearches) + sizeof(gMeanSearches);
}

long double TParamForm::Probability(long double x, long double m, long double n) {
    BetaForm->X = x;
    BetaForm->A = n * m;
    BetaForm->B = (1 - m) * n;
    return BetaForm->BETAI();
}

long double TParamForm::FindQuantile(long double m, long double n, long double p) {
    return Search(
        gQuantileSearches, {{m, n, p}, Brack1Tolerance, MaxIterations}, Brack1Count, Brack1Peak,
        *Panel6, p, [&](long double x) { return Probability(x, m, n); },
        [&](long double v) { return p >= v; });
}

long double TParamForm::FindMean(long double x, long double n, long double q) {
    // A larger mean fraction moves mass up and lowers the probability.
    const long double p = Percent(q);
    return Search(
        gMeanSearches, {{x, n, q}, Brack2Tolerance, MaxIterations}, Brack2Count, Brack2Peak,
        *Panel8, p, [&](long double m) { return Probability(x, m, n); },
        [&](long double v) { return v > p; });
}
