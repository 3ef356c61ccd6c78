// PixelCoordinate: truncation toward zero to 64 bits, the low 32 bits kept, 0 for NaN and range.
#include "transform/pixel_coordinate.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

namespace lustrowidy {
namespace {

// Worked example: 2^63 - 1024 fits in 64 bits; its low 32 bits are 2^32 - 1024, which reads as
// -1024 in 32 bits. 2^63 itself does not fit, so it gives 0, while -2^63 does fit.
TEST(PixelCoordinateTest, TruncatesTowardZeroAndKeepsLow32Bits) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // 2^63 is exactly representable as a double, the first value past the int64 range.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  struct Case {
    const char* name;
    double x;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"-0.7 truncates to column 0", -0.7, 0},
      {"0.7 truncates to column 0", 0.7, 0},
      {"-1.0", -1.0, -1},
      {"-1.9 toward zero", -1.9, -1},
      {"4.999", 4.999, 4},
      {"2^32 + 5 wraps to 5", 4294967296.0 + 5.0, 5},
      {"2^31 reads as the smallest int32", 2147483648.0, std::numeric_limits<std::int32_t>::min()},
      {"-(2^32) - 3", -4294967296.0 - 3.0, -3},
      {"-2^63 is in range; its low bits are 0", -kTwoTo63, 0},
      {"largest double below 2^63", 9223372036854774784.0, -1024},
      {"2^63 is out of range", kTwoTo63, 0},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
      {"+infinity", kInf, 0},
      {"-infinity", -kInf, 0},
      {"-1e300", -1e300, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Clearing the flags first means FE_INVALID can only come from this one conversion.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(PixelCoordinate(row.x), row.expected);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << "the conversion never raises a fault";
  }
}

}  // namespace
}  // namespace lustrowidy
