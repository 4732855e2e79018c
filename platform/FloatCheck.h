#pragma once
// Checked extended arithmetic.
//
// All real arithmetic runs on the x87 unit in its 80-bit format with every
// exception masked, so an invalid operation, a division by zero or an overflow
// only sets a sticky flag in the status word. Checked() reads that word right
// after the operation whose result it is given and turns a raised flag into
// the runtime's error, so the calculation stops at the operation that went
// wrong and nothing after it runs. Underflow, denormal operands and inexact
// results are never reported. Nothing is ever unmasked, so code outside a
// calculation (the GUI toolkit included) can never see a trap.
//
// The value passes through the inline assembly as an in/out operand: the
// compiler must finish computing it before the status word is read, and every
// later use of it waits for the check.

#include <cstdint>

namespace platform::fp {

constexpr std::uint16_t kInvalid = 0x01;
constexpr std::uint16_t kZeroDivide = 0x04;
constexpr std::uint16_t kOverflow = 0x08;
constexpr std::uint16_t kReported = kInvalid | kZeroDivide | kOverflow;

// Clears the x87 exception flags (and the SSE ones, which library code may
// have left behind) so that a calculation starts from a clean status.
void ClearFlags();

// The reported flags currently raised in the x87 status word.
inline std::uint16_t RaisedFlags() {
    std::uint16_t sw;
    asm volatile("fnstsw %0" : "=a"(sw));
    return sw & kReported;
}

// Clears the flags and throws the error for the raised one. When one operation
// raised two at once the invalid operation is named, then the division by zero.
[[noreturn]] void RaiseFor(std::uint16_t flags);

// Returns v unchanged, or throws when the operation that produced it (or any
// unchecked one since the last check) raised a reported flag.
inline long double Checked(long double v) {
    std::uint16_t sw;
    asm volatile("fnstsw %0" : "=a"(sw), "+t"(v));
    if ((sw & kReported) != 0) [[unlikely]] {
        RaiseFor(sw);
    }
    return v;
}

// Throws when a reported flag is raised; for checks that follow a sequence of
// operations rather than one value.
inline void CheckFlags() {
    const std::uint16_t f = RaisedFlags();
    if (f != 0) [[unlikely]] {
        RaiseFor(f);
    }
}

// Keeps the floating-point status (x87 environment and SSE control/status)
// across work that is not part of a calculation, such as library code that
// describes a finished result: whatever flags that work raises are gone
// afterwards, and flags raised before it are still there. The save and the
// restore are calls, so no extended value is held on the x87 stack across
// them.
class KeptFloatStatus {
  public:
    KeptFloatStatus();
    ~KeptFloatStatus();
    KeptFloatStatus(const KeptFloatStatus&) = delete;
    KeptFloatStatus& operator=(const KeptFloatStatus&) = delete;

  private:
    unsigned char x87Environment_[28];
    std::uint32_t mxcsr_;
};

// Extended-precision elementary functions of the runtime. Their results are
// not checked here; wrap them in Checked() where the caller needs it.
long double Ln(long double x);
long double Exp(long double x);
// The processor's own extended sine (FSIN); an argument outside its range
// (|x| >= 2^63) yields 0.
long double ProcessorSin(long double x);

}  // namespace platform::fp
