// Messages of the three floating-point faults.
#include "geometry/fp_fault.h"

namespace lustrowidy {

const char* FaultMessage(FaultKind kind) noexcept {
  switch (kind) {
    case FaultKind::InvalidOperation:
      return "Invalid floating point operation";
    case FaultKind::DivisionByZero:
      return "Floating point division by zero";
    case FaultKind::Overflow:
      return "Floating point overflow";
  }
  // Reached only when kind holds a value outside the three enumerators, such as one cast from an
  // integer; it then gets the invalid-operation text.
  return "Invalid floating point operation";
}

// what() is built from FaultMessage of the same kind that kind() returns, so the two always match.
FloatingPointFault::FloatingPointFault(FaultKind kind)
    : std::runtime_error(FaultMessage(kind)), kind_(kind) {}

}  // namespace lustrowidy
