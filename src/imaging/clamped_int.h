// Floating-point values to whole numbers without undefined behaviour: converting a double
// outside the target's range is undefined, so the value is clamped to that range first.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace lustrowidy {

// The value (already rounded as the caller wants) as an Integer, clamped to the Integer's range
// before the conversion; NaN gives 0.
template <typename Integer = int>
Integer ClampedTo(double value) {
  if (std::isnan(value)) return 0;
  // The limits as doubles: exact for every type of up to 53 bits; for wider ones the largest
  // double below the limit, so the conversion stays in range.
  constexpr double low = static_cast<double>(std::numeric_limits<Integer>::lowest());
  double high = static_cast<double>(std::numeric_limits<Integer>::max());
  if constexpr (std::numeric_limits<Integer>::digits > 53) {
    high = std::nextafter(high, 0.0);
  }
  return static_cast<Integer>(std::clamp(value, low, high));
}

}  // namespace lustrowidy
