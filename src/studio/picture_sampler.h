// The source picture as the renderers read it: bilinear samples between pixel centres, and
// halved copies (each pixel the mean of four) for footprints far larger than a pixel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/bitmap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lustrowidy {

// A colour as the renderers add it up: blue, green, red in 0..255.
struct Colour {
  float blue = 0.0f;
  float green = 0.0f;
  float red = 0.0f;
};

// A colour channel's value as a byte: clamped to 0 .. 255 and rounded.
inline std::uint8_t ByteOf(float value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

class PictureSampler {
 public:
  // Level 0 reads the bitmap's own rows (which must outlive the sampler); levels 1 .. count - 1
  // are made here, each half the size of the one before, down to 1 x 1 at most.
  PictureSampler(const Bitmap& picture, int levelCount);

  int width() const noexcept { return levels_[0].width; }
  int height() const noexcept { return levels_[0].height; }
  int levelCount() const noexcept { return static_cast<int>(levels_.size()); }

  // The bilinear sample at (x, y) in level-0 pixels, pixel (i, j) spanning [i, i+1) x [j, j+1),
  // read from level `level` (clamped to the levels made); outside the picture the edge pixels
  // continue.
  Colour sample(double x, double y, int level = 0) const noexcept;

  // The same from level 0, to the bit, for points at least one pixel inside the picture's
  // edges, where no tap needs clamping: the renderers' inner loop.
  Colour sampleInside(double x, double y) const noexcept {
    Taps taps;
    tapsInside(x, y, taps);
    const std::uint8_t* p = taps.top;
    const std::uint8_t* q = taps.bottom;
    return {taps.w00 * p[0] + taps.w10 * p[3] + taps.w01 * q[0] + taps.w11 * q[3],
            taps.w00 * p[1] + taps.w10 * p[4] + taps.w01 * q[1] + taps.w11 * q[4],
            taps.w00 * p[2] + taps.w10 * p[5] + taps.w01 * q[2] + taps.w11 * q[5]};
  }

#if defined(__SSE2__)
  // sampleInside as four lanes, blue, green, red and 0: the same operations in the same order,
  // four channels at a time. Reads the two bytes after each pair of taps too, so the point must
  // lie two pixels inside the picture's right edge.
  __m128 sampleInsideLanes(double x, double y) const noexcept {
    Taps taps;
    tapsInside(x, y, taps);
    __m128 left = _mm_setzero_ps();
    __m128 right = _mm_setzero_ps();
    PairLanes(taps.top, left, right);
    const __m128 top = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(taps.w00), left),
                                  _mm_mul_ps(_mm_set1_ps(taps.w10), right));
    PairLanes(taps.bottom, left, right);
    const __m128 upper = _mm_add_ps(top, _mm_mul_ps(_mm_set1_ps(taps.w01), left));
    return _mm_add_ps(upper, _mm_mul_ps(_mm_set1_ps(taps.w11), right));
  }
#endif

 private:
  // The four taps round a point inside level 0 and their bilinear weights.
  struct Taps {
    const std::uint8_t* top;     // the top left tap; the top right follows it
    const std::uint8_t* bottom;  // the bottom left tap
    float w00, w10, w01, w11;
  };
  void tapsInside(double x, double y, Taps& taps) const noexcept {
    const Level& l = levels_[0];
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const int x0 = static_cast<int>(fx);  // fx, fy > 0: truncation is the floor
    const int y0 = static_cast<int>(fy);
    const float tx = static_cast<float>(fx - x0);
    const float ty = static_cast<float>(fy - y0);
    taps.top =
        l.pixels + l.stride * static_cast<std::size_t>(y0) + 3 * static_cast<std::size_t>(x0);
    taps.bottom = taps.top + l.stride;
    taps.w00 = (1.0f - tx) * (1.0f - ty);
    taps.w10 = tx * (1.0f - ty);
    taps.w01 = (1.0f - tx) * ty;
    taps.w11 = tx * ty;
  }
#if defined(__SSE2__)
  // Two neighbouring pixels (eight bytes read, six used) as lanes blue, green, red, 0 each.
  static void PairLanes(const std::uint8_t* pixels, __m128& left, __m128& right) noexcept {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, pixels, sizeof bytes);
    bytes &= 0xFFFFFFFFFFFFull;  // the six bytes of the two pixels
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bytes)), zero);
    const __m128i third = _mm_set_epi32(0, -1, -1, -1);  // lanes 0 to 2 of each pixel
    left = _mm_cvtepi32_ps(_mm_and_si128(_mm_unpacklo_epi16(words, zero), third));
    right = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_srli_si128(words, 6), zero));
  }
#endif

  struct Level {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    const std::uint8_t* pixels = nullptr;
    std::vector<std::uint8_t> own;
  };
  std::vector<Level> levels_;
};

}  // namespace lustrowidy
