// Vector3, the value type of every point and direction of the scene, and its eight operations.
// Components are computed x, then y, then z, and every double operation is checked in that
// order, so the first faulting operation decides the fault's kind.
#pragma once

#include <iosfwd>

#include "geometry/checked_math.h"

namespace lustrowidy {

struct Vector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  friend bool operator==(const Vector3&, const Vector3&) = default;
};

std::ostream& operator<<(std::ostream& out, const Vector3& v);
void PrintTo(const Vector3& v, std::ostream* out);  // gtest printer: all three components

constexpr Vector3 MakeVector(double x, double y, double z) noexcept {
  return Vector3{x, y, z};
}

inline Vector3 Sum(Vector3 a, Vector3 b) {
  const double x = CheckedAdd(a.x, b.x);
  const double y = CheckedAdd(a.y, b.y);
  const double z = CheckedAdd(a.z, b.z);
  return {x, y, z};
}

// The first operand minus the second.
inline Vector3 Difference(Vector3 a, Vector3 b) {
  const double x = CheckedSub(a.x, b.x);
  const double y = CheckedSub(a.y, b.y);
  const double z = CheckedSub(a.z, b.z);
  return {x, y, z};
}

inline Vector3 Scaled(Vector3 v, double s) {
  const double x = CheckedMul(v.x, s);
  const double y = CheckedMul(v.y, s);
  const double z = CheckedMul(v.z, s);
  return {x, y, z};
}

// Three divisions, not a multiplication by 1/s: the results and the fault kind (x / 0 decides
// between division by zero and invalid operation) depend on it.
inline Vector3 Divided(Vector3 v, double s) {
  const double x = CheckedDiv(v.x, s);
  const double y = CheckedDiv(v.y, s);
  const double z = CheckedDiv(v.z, s);
  return {x, y, z};
}

// (a.x * b.x + a.y * b.y) + a.z * b.z, summed in that order.
inline double Dot(Vector3 a, Vector3 b) {
  const double xx = CheckedMul(a.x, b.x);
  const double yy = CheckedMul(a.y, b.y);
  const double xy = CheckedAdd(xx, yy);
  const double zz = CheckedMul(a.z, b.z);
  return CheckedAdd(xy, zz);
}

// Operands are named one statement each: the order of evaluation of a function's arguments is
// unspecified in C++, and the fault order must be left to right.
namespace detail {
inline double CrossComponent(double a1, double b2, double a2, double b1) {
  const double left = CheckedMul(a1, b2);
  const double right = CheckedMul(a2, b1);
  return CheckedSub(left, right);
}
}  // namespace detail

inline Vector3 Cross(Vector3 a, Vector3 b) {
  const double x = detail::CrossComponent(a.y, b.z, a.z, b.y);
  const double y = detail::CrossComponent(a.z, b.x, a.x, b.z);
  const double z = detail::CrossComponent(a.x, b.y, a.y, b.x);
  return {x, y, z};
}

// v divided by its length. There is no test for a zero length: the zero vector gives 0 / 0,
// the invalid-operation fault, which callers rely on (a camera looking at itself, a plane
// normal along z).
inline Vector3 Normalized(Vector3 v) {
  const double squared = Dot(v, v);  // (x*x + y*y) + z*z
  const double length = CheckedSqrt(squared);
  return Divided(v, length);
}

}  // namespace lustrowidy
