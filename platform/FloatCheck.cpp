#include "platform/FloatCheck.h"

#include <cmath>

#include "platform/Errors.h"

namespace platform::fp {

void ClearFlags() {
    std::uint32_t mxcsr;
    asm volatile("fnclex");
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~std::uint32_t{0x3F};
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

KeptFloatStatus::KeptFloatStatus() {
    // fnstenv masks every exception as a side effect; fldenv below puts the
    // saved control word back with the rest.
    asm volatile("fnstenv %0" : "=m"(x87Environment_));
    asm volatile("fldenv %0" : : "m"(x87Environment_));
    asm volatile("stmxcsr %0" : "=m"(mxcsr_));
}

KeptFloatStatus::~KeptFloatStatus() {
    asm volatile("fldenv %0" : : "m"(x87Environment_));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr_));
}

void RaiseFor(std::uint16_t flags) {
    asm volatile("fnclex");
    if ((flags & kInvalid) != 0) throw InvalidOpError();
    if ((flags & kZeroDivide) != 0) throw ZeroDivideError();
    throw OverflowError();
}

long double Ln(long double x) {
    // The C library reports a bad argument through the SSE flags, which the
    // checks do not read; the processor's own logarithm raises the right flag
    // on the x87 unit (division by zero at 0, invalid operation below it).
    if (!(x > 0)) {
        asm("fldln2\n\tfxch %%st(1)\n\tfyl2x" : "+t"(x) : : "st(1)");
        return x;
    }
    return logl(x);
}

long double Exp(long double x) {
    return expl(x);
}

long double ProcessorSin(long double x) {
    std::uint16_t sw;
    asm("fsin\n\tfnstsw %1" : "+t"(x), "=a"(sw));
    // C2 set: the operand was out of range and was left as it was.
    if ((sw & 0x0400) != 0) return 0.0L;
    return x;
}

}  // namespace platform::fp
