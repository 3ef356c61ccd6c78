// The fault model of the checked double operations: which results IEEE flags, and as what.
#include "geometry/checked_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "fault_matchers.h"

namespace lustrowidy {
namespace {

using testing::FaultOf;
using testing::KindName;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
// An empty optional marks a row whose operation must finish without raising any fault.
constexpr std::optional<FaultKind> kNone;
constexpr std::optional<FaultKind> kInvalid = FaultKind::InvalidOperation;
constexpr std::optional<FaultKind> kDivZero = FaultKind::DivisionByZero;
constexpr std::optional<FaultKind> kOverflow = FaultKind::Overflow;

// Infinite operands never count as overflow, because inf + 1 and inf * 2 are exact infinities.
// Division by zero is flagged only for a finite nonzero dividend, so inf / 0 passes while 0 / 0 is
// invalid. Underflow, even to zero or from a denormal, is never a fault.
TEST(CheckedMath, FlagsWhatIeeeFlagsAndNothingElse) {
  struct Row {
    const char* name;
    // The operation is wrapped in a std::function so that FaultOf can run it and report the kind
    // of fault it raises, if any.
    std::function<double()> operation;
    std::optional<FaultKind> fault;
  };
  const Row rows[] = {
      {"1 + 2", [] { return CheckedAdd(1, 2); }, kNone},
      {"max + max", [] { return CheckedAdd(kMax, kMax); }, kOverflow},
      {"inf + 1", [] { return CheckedAdd(kInf, 1); }, kNone},
      {"inf + -inf", [] { return CheckedAdd(kInf, -kInf); }, kInvalid},
      {"-max - max", [] { return CheckedSub(-kMax, kMax); }, kOverflow},
      {"inf - inf", [] { return CheckedSub(kInf, kInf); }, kInvalid},
      {"-inf - 5", [] { return CheckedSub(-kInf, 5); }, kNone},
      {"1e200 * 1e200", [] { return CheckedMul(1e200, 1e200); }, kOverflow},
      {"1e-200 * 1e-200 (underflow)", [] { return CheckedMul(1e-200, 1e-200); }, kNone},
      {"denormal * 0.5", [] { return CheckedMul(4.9e-324, 0.5); }, kNone},
      {"inf * 2", [] { return CheckedMul(kInf, 2); }, kNone},
      {"inf * -inf", [] { return CheckedMul(kInf, -kInf); }, kNone},
      {"0 * inf", [] { return CheckedMul(0, kInf); }, kInvalid},
      {"1 / 0", [] { return CheckedDiv(1, 0); }, kDivZero},
      {"-1 / -0", [] { return CheckedDiv(-1, -0.0); }, kDivZero},
      {"0 / 0", [] { return CheckedDiv(0, 0); }, kInvalid},
      {"inf / inf", [] { return CheckedDiv(kInf, -kInf); }, kInvalid},
      {"inf / 0", [] { return CheckedDiv(kInf, 0); }, kNone},
      {"inf / 3", [] { return CheckedDiv(kInf, 3); }, kNone},
      {"5 / inf", [] { return CheckedDiv(5, kInf); }, kNone},
      {"max / 0.5", [] { return CheckedDiv(kMax, 0.5); }, kOverflow},
      {"1 / 3", [] { return CheckedDiv(1, 3); }, kNone},
      {"sqrt(-1)", [] { return CheckedSqrt(-1); }, kInvalid},
      {"sqrt(-inf)", [] { return CheckedSqrt(-kInf); }, kInvalid},
      {"sqrt(-0)", [] { return CheckedSqrt(-0.0); }, kNone},
      {"sqrt(inf)", [] { return CheckedSqrt(kInf); }, kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Comparing kind names as strings makes a mismatch print both kinds readably, including the
    // no-fault case.
    EXPECT_STREQ(KindName(row.fault), KindName(FaultOf(row.operation)));
  }
}

// Checking adds no rounding of its own: 0.1 + 0.2 matches the unchecked sum bit for bit, -inf / 0
// stays -inf, sqrt(-0) keeps its sign, and 1e-200 * 1e-200 rounds to zero.
TEST(CheckedMath, ResultsAreThePlainIeeeResults) {
  EXPECT_EQ(0.1 + 0.2, CheckedAdd(0.1, 0.2));
  EXPECT_EQ(kInf, CheckedMul(kInf, 2));
  EXPECT_EQ(0.0, CheckedDiv(5, kInf));
  EXPECT_EQ(-kInf, CheckedDiv(-kInf, 0));
  EXPECT_TRUE(std::signbit(CheckedSqrt(-0.0)));
  EXPECT_EQ(0.0, CheckedMul(1e-200, 1e-200));
}

// Each kind maps to one fixed message, which what() returns both on the fault itself and through a
// std::runtime_error reference.
TEST(FloatingPointFault, CarriesItsKindAndTheUsersMessage) {
  const struct {
    FaultKind kind;
    const char* message;
  } rows[] = {
      {FaultKind::InvalidOperation, "Invalid floating point operation"},
      {FaultKind::DivisionByZero, "Floating point division by zero"},
      {FaultKind::Overflow, "Floating point overflow"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const FloatingPointFault fault(row.kind);
    EXPECT_EQ(row.kind, fault.kind());
    EXPECT_STREQ(row.message, fault.what());
    const std::runtime_error& asError = fault;  // front ends catch it as a standard error
    EXPECT_EQ(std::string(row.message), asError.what());
  }
}

}  // namespace
}  // namespace lustrowidy
