// The floating-point fault: the one exception an invalid operation, a division by zero or an
// overflow raises inside the engine, carrying the kind and the user's message.
#pragma once

#include <stdexcept>

namespace lustrowidy {

enum class FaultKind { InvalidOperation, DivisionByZero, Overflow };

class FloatingPointFault : public std::runtime_error {
 public:
  explicit FloatingPointFault(FaultKind kind);
  FaultKind kind() const noexcept { return kind_; }

 private:
  FaultKind kind_;
};

// The message shown for a fault of this kind.
const char* FaultMessage(FaultKind kind) noexcept;

}  // namespace lustrowidy
