// Vector3 operations: hand-worked values, the grouping of sums, and which fault comes first.
#include "geometry/vector3.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "fault_matchers.h"

namespace lustrowidy {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Vector3, OperationsGiveTheHandWorkedValues) {
  const Vector3 a{1, 2, 3};
  EXPECT_EQ(32.0, Dot(a, Vector3{4, 5, 6}));
  EXPECT_EQ((Vector3{5, 7, 9}), Sum(a, Vector3{4, 5, 6}));
  EXPECT_EQ((Vector3{0, 1, 2}), Difference(a, Vector3{1, 1, 1}));
  EXPECT_EQ((Vector3{0, -1, -2}), Difference(Vector3{1, 1, 1}, a));
  EXPECT_EQ((Vector3{-2, -4, -6}), Scaled(a, -2));
  EXPECT_EQ((Vector3{0.5, 1, 1.5}), Divided(a, 2));
  EXPECT_EQ((Vector3{0, 0, 1}), Cross(Vector3{1, 0, 0}, Vector3{0, 1, 0}));
  EXPECT_EQ((Vector3{1, 0, 0}), Cross(Vector3{0, 0, 1}, Vector3{0, -1, 0}));
  // (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4) = (-3, 6, -3).
  EXPECT_EQ((Vector3{-3, 6, -3}), Cross(a, Vector3{4, 5, 6}));
  EXPECT_EQ((Vector3{3, -6, 3}), Cross(Vector3{4, 5, 6}, a));
  EXPECT_EQ((Vector3{0, 0, 0}), Cross(a, a));
}

TEST(Vector3, NormalizedDividesEachComponentByTheLength) {
  // 3 / 5 is exactly the double 0.6, while 3 * (1 / 5) is not: this fails for a reciprocal.
  EXPECT_EQ((Vector3{0.6, 0, 0.8}), Normalized(Vector3{3, 0, 4}));
  EXPECT_EQ((Vector3{0, -1, 0}), Normalized(Vector3{0, -5, 0}));
  // Normalizing into the same variable must give the same bits as into a new one.
  Vector3 v{1, 2, 2};
  const Vector3 fresh = Normalized(v);
  v = Normalized(v);
  EXPECT_EQ(fresh, v);
  EXPECT_EQ((Vector3{1.0 / 3, 2.0 / 3, 2.0 / 3}), v);
}

TEST(Vector3, DotSumsXAndYFirst) {
  // 1 is lost against 1e16, so x + (y + z) would give 1 and 0 here.
  EXPECT_EQ(0.0, Dot(Vector3{1, 1e16, -1e16}, Vector3{1, 1, 1}));
  // Here x + y cancels exactly first, so the 1 in z survives.
  EXPECT_EQ(1.0, Dot(Vector3{1e16, -1e16, 1}, Vector3{1, 1, 1}));
}

TEST(Vector3, FaultsOfZeroLengthsAndZeroDivisors) {
  EXPECT_FAULT(FaultKind::InvalidOperation, Normalized(Vector3{0, 0, 0}));
  EXPECT_FAULT(FaultKind::DivisionByZero, Divided(Vector3{1, 2, 3}, 0));
  // With a zero x the first component is 0 / 0, which is invalid, and that kind is the one
  // reported.
  EXPECT_FAULT(FaultKind::InvalidOperation, Divided(Vector3{0, 2, 3}, 0));
  EXPECT_FAULT(FaultKind::InvalidOperation, Divided(Vector3{-0.0, 2, 3}, 0));
  // Building a vector from infinities and huge values raises nothing; only arithmetic on them
  // faults.
  EXPECT_FAULT(std::nullopt, MakeVector(kInf, -kInf, 1e308));
}

TEST(Vector3, TheFirstFaultingOperationDecidesTheKind) {
  struct Row {
    const char* name;
    std::function<void()> operation;
    std::optional<FaultKind> fault;
  };
  const double big = 1e308;
  // Components are worked x, y, then z, and only the first fault is reported.
  const Row rows[] = {
      {"Sum: x overflows before y is invalid",
       [&] {
         // 1e308 + 1e308 overflows in x before y meets inf - inf.
         Sum({big, kInf, 0}, {big, -kInf, 0});
       },
       FaultKind::Overflow},
      {"Sum: y is invalid before z overflows",
       [&] {
         Sum({1, kInf, big}, {1, -kInf, big});
       },
       FaultKind::InvalidOperation},
      {"Difference: infinities of one sign",
       [&] {
         Difference({kInf, 0, 0}, {kInf, 0, 0});
       },
       FaultKind::InvalidOperation},
      {"Difference: an infinity minus a number",
       [&] {
         Difference({kInf, 0, 0}, {1, 0, 0});
       },
       std::nullopt},
      {"Scaled: 0 * inf in x before the overflow in y",
       [&] {
         Scaled({0, big, 0}, kInf);
       },
       FaultKind::InvalidOperation},
      {"Scaled: y overflows",
       [&] {
         Scaled({1, big, 0}, 10);
       },
       FaultKind::Overflow},
      {"Scaled: infinite products are silent until z is 0 * inf",
       [&] {
         // Products with an infinite operand stay silent even when the finite factor is huge; only
         // z's 0 * inf faults.
         Scaled({1, big, 0}, kInf);
       },
       FaultKind::InvalidOperation},
      {"Dot: x * x overflows before y * y is invalid",
       [&] {
         Dot({1e200, 0, 0}, {1e200, kInf, 0});
       },
       FaultKind::Overflow},
      {"Dot: x + y overflows before z * z is invalid",
       [&] {
         // 1e308 + 1e308 overflows when x and y are added, before z's 0 * inf is reached.
         Dot({big, big, 0}, {1, 1, kInf});
       },
       FaultKind::Overflow},
      {"Dot: x + y is invalid",
       [&] {
         Dot({kInf, kInf, 0}, {1, -1, 0});
       },
       FaultKind::InvalidOperation},
      {"Dot: infinite operand times a number",
       [&] {
         Dot({kInf, 1, 1}, {1, 1, 1});
       },
       std::nullopt},
      {"Cross: x is (y*z - z*y) and overflows first",
       [&] {
         Cross({0, 1e200, 0}, {kInf, 0, 1e200});
       },
       FaultKind::Overflow},
      {"Cross: y is invalid before z overflows",
       [&] {
         // x is 1·1 - 0·1e300 = 1, y is 0·inf - 1e300·1, invalid, and z would be 1e300·1e300 -
         // 1·inf.
         Cross({1e300, 1, 0}, {kInf, 1e300, 1});
       },
       FaultKind::InvalidOperation},
      {"Cross: only overflow",
       [&] {
         Cross({big, 0, 0}, {0, 10, 0});
       },
       FaultKind::Overflow},
      {"Normalized: the squared length overflows",
       [&] {
         Normalized({1e200, 0, 0});
       },
       FaultKind::Overflow},
      {"Normalized: an infinite component is inf / inf",
       [&] {
         Normalized({kInf, 0, 0});
       },
       FaultKind::InvalidOperation},
      {"Normalized: the squared length of a tiny vector underflows to 0",
       [&] {
         // 1e-300 squared underflows to 0, so x divides 1e-300 by 0.
         Normalized({1e-300, 0, 0});
       },
       FaultKind::DivisionByZero},
      {"Divided: an infinity by 0 is silent, then y / 0",
       [&] {
         // inf / 0 gives inf without a fault, then 2 / 0 in y faults.
         Divided({kInf, 2, 3}, 0);
       },
       FaultKind::DivisionByZero},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Comparing names makes a failing row print readable kinds on both sides.
    EXPECT_STREQ(testing::KindName(row.fault), testing::KindName(testing::FaultOf(row.operation)));
  }
}

TEST(Vector3, PrintsAllThreeComponents) {
  std::ostringstream out;
  out << Vector3{0.1, -2, 1e300};
  // Seventeen significant digits, enough to read each double back exactly.
  EXPECT_EQ("(0.10000000000000001, -2, 1.0000000000000001e+300)", out.str());
}

}  // namespace
}  // namespace lustrowidy
