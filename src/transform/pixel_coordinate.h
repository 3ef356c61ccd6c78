// Turning a real plane position into a pixel coordinate of the plane images.
#pragma once

#include <cmath>
#include <cstdint>

namespace lustrowidy {

// Truncation toward zero to a 64-bit signed integer whose low 32 bits, read as a signed 32-bit
// integer, are the result. NaN, and any value whose truncation lies outside the 64-bit range,
// give 0. Never raises a floating-point fault (nor sets a status flag): the range is tested
// before the conversion, since converting an out-of-range double is undefined behaviour in C++.
constexpr std::int32_t PixelCoordinate(double x) noexcept {
  // 2^63 is exactly representable; a double truncates into range exactly when it lies in
  // [-2^63, 2^63), since no double lies strictly between -2^63 - 1 and -2^63.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (x != x) {  // NaN; tested first and with a quiet comparison, so no flag is ever raised
    return 0;
  }
  if (!(x >= -kTwoTo63 && x < kTwoTo63)) {
    return 0;
  }
  const std::int64_t whole = static_cast<std::int64_t>(x);  // truncates toward zero
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

}  // namespace lustrowidy
