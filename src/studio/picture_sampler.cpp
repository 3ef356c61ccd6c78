// Bilinear sampling and the halved levels.
#include "studio/picture_sampler.h"

#include <algorithm>
#include <cmath>

namespace lustrowidy {
namespace {

// Keeps an index within 0 .. last, so a tap that falls past an edge reads the edge pixel and the
// border continues outward.
inline int Clamp(int value, int last) noexcept {
  return value < 0 ? 0 : (value > last ? last : value);
}

}  // namespace

// Level 0 reads the bitmap's own rows without copying them. Each later level is built from the one
// before, and fewer levels than asked for result once a 1 x 1 level is reached.
PictureSampler::PictureSampler(const Bitmap& picture, int levelCount) {
  Level base;
  base.width = picture.width();
  base.height = picture.height();
  base.stride = static_cast<std::size_t>(picture.stride());
  base.pixels = picture.empty() ? nullptr : picture.row(0);
  levels_.push_back(std::move(base));
  while (static_cast<int>(levels_.size()) < levelCount) {
    const Level& from = levels_.back();
    if (from.width <= 1 && from.height <= 1) break;
    Level next;
    // Odd sizes round up: a 5-wide level gives 3 columns, and the last of those averages pixel 4
    // with itself.
    next.width = std::max(1, (from.width + 1) / 2);
    next.height = std::max(1, (from.height + 1) / 2);
    next.stride = 3 * static_cast<std::size_t>(next.width);
    next.own.resize(next.stride * static_cast<std::size_t>(next.height));
    for (int y = 0; y < next.height; ++y) {
      const std::uint8_t* row0 = from.pixels + from.stride * static_cast<std::size_t>(2 * y);
      // On an odd height the last output row pairs the last source row with itself, so no read
      // goes past the source.
      const std::uint8_t* row1 = from.pixels + from.stride * static_cast<std::size_t>(std::min(
                                                                 2 * y + 1, from.height - 1));
      std::uint8_t* out = next.own.data() + next.stride * static_cast<std::size_t>(y);
      for (int x = 0; x < next.width; ++x) {
        const std::size_t a = 3 * static_cast<std::size_t>(2 * x);
        const std::size_t b = 3 * static_cast<std::size_t>(std::min(2 * x + 1, from.width - 1));
        for (int c = 0; c < 3; ++c) {
          const int sum = row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c];
          // A rounded mean of the four bytes: a sum of 5 gives (5 + 2) / 4 = 1, and a sum of 6
          // gives 2.
          out[3 * x + c] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
      }
    }
    // The pointer is taken from `own` before the move into `levels_`. `from` is not read after
    // push_back, which may move the stored levels.
    next.pixels = next.own.data();
    levels_.push_back(std::move(next));
  }
}

Colour PictureSampler::sample(double x, double y, int level) const noexcept {
  const Level& l = levels_[static_cast<std::size_t>(Clamp(level, levelCount() - 1))];
  const double scale = 1.0 / static_cast<double>(1 << Clamp(level, levelCount() - 1));
  // The shift by 0.5 puts pixel centres on whole numbers. At level 2, x = 10 gives 2.5 - 0.5 =
  // 2.0, so tx is 0 and the result is exactly level pixel 2.
  const double fx = x * scale - 0.5;
  const double fy = y * scale - 0.5;
  const double floorX = std::floor(fx);
  const double floorY = std::floor(fy);
  const float tx = static_cast<float>(fx - floorX);
  const float ty = static_cast<float>(fy - floorY);
  // Coordinates far outside (never produced by the renderers) still clamp safely.
  const int x0 = static_cast<int>(std::clamp(floorX, -1.0, static_cast<double>(l.width)));
  const int y0 = static_cast<int>(std::clamp(floorY, -1.0, static_cast<double>(l.height)));
  const std::size_t c0 = 3 * static_cast<std::size_t>(Clamp(x0, l.width - 1));
  const std::size_t c1 = 3 * static_cast<std::size_t>(Clamp(x0 + 1, l.width - 1));
  const std::uint8_t* r0 = l.pixels + l.stride * static_cast<std::size_t>(Clamp(y0, l.height - 1));
  const std::uint8_t* r1 =
      l.pixels + l.stride * static_cast<std::size_t>(Clamp(y0 + 1, l.height - 1));
  const float w00 = (1.0f - tx) * (1.0f - ty);
  const float w10 = tx * (1.0f - ty);
  const float w01 = (1.0f - tx) * ty;
  const float w11 = tx * ty;
  Colour colour;
  // Bytes are stored blue, green, red, so offsets 0, 1 and 2 fill the channels in that order.
  colour.blue = w00 * r0[c0] + w10 * r0[c1] + w01 * r1[c0] + w11 * r1[c1];
  colour.green = w00 * r0[c0 + 1] + w10 * r0[c1 + 1] + w01 * r1[c0 + 1] + w11 * r1[c1 + 1];
  colour.red = w00 * r0[c0 + 2] + w10 * r0[c1 + 2] + w01 * r1[c0 + 2] + w11 * r1[c1 + 2];
  return colour;
}

}  // namespace lustrowidy
