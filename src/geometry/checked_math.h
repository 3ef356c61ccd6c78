// The double operations of the engine, each followed by the test that turns an IEEE invalid
// operation, division by zero or overflow into a FloatingPointFault. No trap is ever enabled:
// a fault always leaves a non-finite result, so the fast path costs one well-predicted branch,
// and the cold classifiers decide whether IEEE would have flagged that result at all
// (inf * 2 or x / inf are not faults; underflow, denormals and inexact results are silent).
#pragma once

#include <cmath>

#include "geometry/fp_fault.h"

namespace lustrowidy {

namespace detail {
// Throw the fault that IEEE flags for a non-finite result r of a + b, a - b or a * b; return
// when the result is an unflagged infinity (an operand was already infinite).
[[gnu::cold]] void ClassifyArithmetic(double a, double b, double r);
// The same for a non-finite quotient r = a / b.
[[gnu::cold]] void ClassifyQuotient(double a, double b, double r);
[[noreturn, gnu::cold]] void RaiseFault(FaultKind kind);
}  // namespace detail

inline double CheckedAdd(double a, double b) {
  const double r = a + b;
  if (!std::isfinite(r)) [[unlikely]]
    detail::ClassifyArithmetic(a, b, r);
  return r;
}

inline double CheckedSub(double a, double b) {
  const double r = a - b;
  if (!std::isfinite(r)) [[unlikely]]
    detail::ClassifyArithmetic(a, b, r);
  return r;
}

inline double CheckedMul(double a, double b) {
  const double r = a * b;
  if (!std::isfinite(r)) [[unlikely]]
    detail::ClassifyArithmetic(a, b, r);
  return r;
}

inline double CheckedDiv(double a, double b) {
  const double r = a / b;
  if (!std::isfinite(r)) [[unlikely]]
    detail::ClassifyQuotient(a, b, r);
  return r;
}

// Square root; a negative operand (but not -0) is an invalid operation.
inline double CheckedSqrt(double x) {
  const double r = std::sqrt(x);
  if (std::isnan(r) && !std::isnan(x)) [[unlikely]]
    detail::RaiseFault(FaultKind::InvalidOperation);
  return r;
}

}  // namespace lustrowidy
