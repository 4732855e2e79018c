#pragma once
// How a step of the evaluator checks its arithmetic. The steps are written
// once, with Check::Op() around every operation that can raise a reported
// flag, and instantiated with one of two policies:
//
// - CheckEach reads the status word after every operation and throws at the
//   first one that raised, as the calculation is defined;
// - CheckLater lets the step run through. The caller then asks NoneRaised()
//   about the step's results; if a flag was raised it clears the flags and
//   runs the same step again from the same inputs with CheckEach, which
//   throws at the same operation as the plain calculation would.
//
// The same operations run in the same order either way and every value is
// rounded to the same extended format, so the results are identical.

#include <cstdint>

#include "platform/FloatCheck.h"

namespace checkpolicy {

struct CheckEach {
    static constexpr bool kDeferred = false;
    static long double Op(long double v) { return platform::fp::Checked(v); }
};

struct CheckLater {
    static constexpr bool kDeferred = true;
    static long double Op(long double v) { return v; }
};

// Makes the compiler finish computing v before any later volatile statement.
inline void Settle(long double& v) {
    asm volatile("" : "+t"(v));
}

// True when no reported flag is raised once all of values are computed.
template <class... Values>
bool NoneRaised(Values&... values) {
    (Settle(values), ...);
    return platform::fp::RaisedFlags() == 0;
}

// Clears the x87 flags before a step is repeated. All of the step's inputs
// must pass through the statement: then none of the repeated operations can
// be computed ahead of it, nor replaced by the same operation of the
// unchecked run, whose flag the clearing has wiped.
template <class Inputs>
void ClearFlagsBeforeRepeating(Inputs& inputs) {
    asm volatile("fnclex" : "+m"(inputs));
}

}  // namespace checkpolicy
