// Checks shared by the picture format tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/image_error.h"
#include "picture_samples.h"

namespace lustrowidy::testing {

// The colour of red, green and blue bytes.
constexpr TColor Rgb(int red, int green, int blue) {
  return red | green << 8 | blue << 16;
}

// The colour of pixel (x, y) of Pattern().
inline TColor PatternColor(int x, int y) {
  return Rgb(PatternSample(x, y, 0), PatternSample(x, y, 1), PatternSample(x, y, 2));
}

// Expects a width x height picture whose pixel (x, y) is expected(x, y), every channel within
// `tolerance`; reports the first few pixels that differ.
inline void ExpectPicture(const Bitmap& bitmap, int width, int height,
                          const std::function<TColor(int, int)>& expected, int tolerance = 0) {
  ASSERT_EQ(bitmap.width(), width);
  ASSERT_EQ(bitmap.height(), height);
  int reported = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TColor got = bitmap.pixel(x, y), want = expected(x, y);
      bool close = true;
      for (int shift = 0; shift < 24; shift += 8)
        close = close && std::abs((got >> shift & 0xFF) - (want >> shift & 0xFF)) <= tolerance;
      if (!close && reported++ < 5) {
        ADD_FAILURE() << std::hex << "pixel (" << std::dec << x << ", " << y << ") is 0x"
                      << std::hex << got << ", expected 0x" << want;
      }
    }
  }
}

// The pixels given row by row.
inline void ExpectPicture(const Bitmap& bitmap, const std::vector<std::vector<TColor>>& rows,
                          int tolerance = 0) {
  const int height = static_cast<int>(rows.size());
  const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
  ExpectPicture(
      bitmap, width, height, [&](int x, int y) { return rows[y][x]; }, tolerance);
}

// The message of the ImageError that decoding the file throws, or "no error".
template <typename Decode>
std::string DecodeError(Decode decode, const Bytes& file) {
  try {
    decode(std::span<const std::uint8_t>(file), kMaxBitmapPixels);
  } catch (const ImageError& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace lustrowidy::testing
