#include "platform/Errors.h"

namespace platform {

InvalidOpError::InvalidOpError() : RuntimeError("Invalid floating point operation") {}

ZeroDivideError::ZeroDivideError() : RuntimeError("Floating point division by zero") {}

OverflowError::OverflowError() : RuntimeError("Floating point overflow") {}

InOutError::InOutError(int code) : RuntimeError("I/O error " + std::to_string(code)), code_(code) {}

}  // namespace platform
