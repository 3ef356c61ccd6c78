// Printing a Vector3 with every digit, for messages and test failures.
#include "geometry/vector3.h"

#include <iomanip>
#include <ostream>

namespace lustrowidy {

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
  const auto precision = out.precision(17);
  out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  out.precision(precision);
  return out;
}

void PrintTo(const Vector3& v, std::ostream* out) {
  *out << v;
}

}  // namespace lustrowidy
