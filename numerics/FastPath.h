#pragma once
// The one switch between the plain calculation and the fast one.
//
// Both run the same code. The fast path only adds exact shortcuts: it looks
// at the floating-point flags once per evaluation instead of after every
// operation (and repeats an evaluation with every operation checked when a
// flag turns up, so the error is the one the plain calculation raises), it
// remembers values of pure evaluations and searches it has already made, and
// it ends a bisection that has stopped moving at its limit. Every result,
// counter, caption, console line and error is the same bit for bit on either
// path; the plain one stays for comparison.

#include <cstddef>
#include <cstdint>

namespace fastpath {

// On unless a test or a benchmark turns it off.
extern bool enabled;

// Evaluations the calculation asked for, and those actually computed; the
// difference was answered from memory.
struct Tally {
    std::uint64_t performed = 0;
    std::uint64_t computed = 0;
};
extern Tally tally;

// Raised by every console write or read of the evaluator's diagnostics, before
// the attempt. An evaluation during which it moved may only be remembered if
// repeating it would touch the console again, so it is never remembered.
extern std::uint64_t consoleTouches;

// Drops every remembered evaluation, so that what follows costs what it would
// cost the first time. Defined beside the evaluator.
void ForgetEvaluations();

// The fixed memory the evaluator's remembered values take, in bytes.
std::size_t EvaluationMemoryBytes();

// Sets the switch for the lifetime of the object and restores it afterwards.
class Scope {
  public:
    explicit Scope(bool fast) : saved_(enabled) { enabled = fast; }
    ~Scope() { enabled = saved_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    bool saved_;
};

}  // namespace fastpath
