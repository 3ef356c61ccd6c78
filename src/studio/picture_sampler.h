// The source picture as the renderers read it: bilinear samples between pixel centres, and
// halved copies (each pixel the mean of four) for footprints far larger than a pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace lustrowidy {

// A colour as the renderers add it up: blue, green, red in 0..255.
struct Colour {
  float blue = 0.0f;
  float green = 0.0f;
  float red = 0.0f;
};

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
    const Level& l = levels_[0];
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const int x0 = static_cast<int>(fx);  // fx, fy > 0: truncation is the floor
    const int y0 = static_cast<int>(fy);
    const float tx = static_cast<float>(fx - x0);
    const float ty = static_cast<float>(fy - y0);
    const std::uint8_t* p =
        l.pixels + l.stride * static_cast<std::size_t>(y0) + 3 * static_cast<std::size_t>(x0);
    const std::uint8_t* q = p + l.stride;
    const float w00 = (1.0f - tx) * (1.0f - ty);
    const float w10 = tx * (1.0f - ty);
    const float w01 = (1.0f - tx) * ty;
    const float w11 = tx * ty;
    return {w00 * p[0] + w10 * p[3] + w01 * q[0] + w11 * q[3],
            w00 * p[1] + w10 * p[4] + w01 * q[1] + w11 * q[4],
            w00 * p[2] + w10 * p[5] + w01 * q[2] + w11 * q[5]};
  }

 private:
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
