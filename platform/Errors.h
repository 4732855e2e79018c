#pragma once
// The runtime's error types. Every failure the calculator can meet reaches the
// user as one of these messages, shown as it stands by the error box.

#include <stdexcept>
#include <string>

namespace platform {

// Base of every error the runtime raises; what() is the user-facing message.
class RuntimeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class InvalidOpError : public RuntimeError {
  public:
    InvalidOpError();
};

class ZeroDivideError : public RuntimeError {
  public:
    ZeroDivideError();
};

class OverflowError : public RuntimeError {
  public:
    OverflowError();
};

// A failed console read or write; Code() is the runtime's error code.
class InOutError : public RuntimeError {
  public:
    explicit InOutError(int code);
    int Code() const { return code_; }

  private:
    int code_;
};

// A text that does not read as a number.
class ConvertError : public RuntimeError {
  public:
    using RuntimeError::RuntimeError;
};

}  // namespace platform
