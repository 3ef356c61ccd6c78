// Cold paths of the checked operations: which IEEE exception a non-finite result stands for.
#include "geometry/checked_math.h"

namespace lustrowidy::detail {

void RaiseFault(FaultKind kind) {
  throw FloatingPointFault(kind);
}

void ClassifyArithmetic(double a, double b, double r) {
  // A NaN operand propagates quietly; a NaN made from numbers (inf - inf, 0 * inf) is invalid.
  if (std::isnan(r)) {
    if (!std::isnan(a) && !std::isnan(b)) RaiseFault(FaultKind::InvalidOperation);
    return;
  }
  // An infinity made from finite operands is an overflow; one carried over from an operand is not.
  if (std::isfinite(a) && std::isfinite(b)) RaiseFault(FaultKind::Overflow);
}

void ClassifyQuotient(double a, double b, double r) {
  if (std::isnan(r)) {
    // 0 / 0 and inf / inf.
    if (!std::isnan(a) && !std::isnan(b)) RaiseFault(FaultKind::InvalidOperation);
    return;
  }
  // An infinite dividend divided by anything finite (even 0) gives infinity without a flag.
  if (!std::isfinite(a)) return;
  if (b == 0.0) RaiseFault(FaultKind::DivisionByZero);  // a is finite and non-zero here
  RaiseFault(FaultKind::Overflow);                      // finite by finite beyond the range
}

}  // namespace lustrowidy::detail
