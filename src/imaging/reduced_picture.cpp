// Reading pictures shrunk for their use: the formats' own scaled decoding, then averaging over
// boxes for what is left.
#include "reduced_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bitmap_access.h"
#include "clamped_int.h"
#include "file_access.h"
#include "image_error.h"
#include "jpeg_codec.h"
#include "picture_file.h"
#include "picture_formats.h"
#include "webp_codec.h"

namespace lustrowidy {
namespace {

// For each pixel of a side shrunk from `from` to `to` pixels, the first source pixel it covers
// and the weights of the source pixels it covers (the first and last may be partial), which sum
// to 1.
struct BoxSpans {
  std::vector<int> first;
  std::vector<int> start;  // weights of pixel i: weights[start[i] .. start[i + 1])
  std::vector<float> weights;
};

BoxSpans SpansOf(int from, int to) {
  BoxSpans spans;
  const double size = static_cast<double>(from) / to;
  spans.start.push_back(0);
  for (int i = 0; i < to; ++i) {
    const double left = i * size;
    const double right = (i + 1) * size;
    const int first = static_cast<int>(left);
    const int last = std::min(from - 1, static_cast<int>(std::ceil(right)) - 1);
    spans.first.push_back(first);
    for (int k = first; k <= last; ++k) {
      const double covered = std::min<double>(k + 1, right) - std::max<double>(k, left);
      spans.weights.push_back(static_cast<float>(std::max(0.0, covered) / size));
    }
    spans.start.push_back(static_cast<int>(spans.weights.size()));
  }
  return spans;
}

}  // namespace

Bitmap ShrinkPicture(const Bitmap& picture, int width, int height) {
  if (picture.empty()) return Bitmap();
  width = std::clamp(width, 1, picture.width());
  height = std::clamp(height, 1, picture.height());
  const BoxSpans across = SpansOf(picture.width(), width);
  const BoxSpans down = SpansOf(picture.height(), height);
  Bitmap shrunk = detail::BitmapAccess::Unfilled(width, height, PixelFormat::pf24bit);
  // Each source row is shrunk across once, into a float row added to the output rows it
  // covers with their weights; a row split between two output rows is kept for the second.
  std::vector<float> sums(3 * static_cast<std::size_t>(width));
  std::vector<float> shrunkRow(3 * static_cast<std::size_t>(width));
  int shrunkRowIs = -1;  // the source row shrunkRow holds
  for (int y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (int w = down.start[y]; w < down.start[y + 1]; ++w) {
      const int sourceRow = down.first[y] + (w - down.start[y]);
      const float rowWeight = down.weights[w];
      if (sourceRow != shrunkRowIs) {
        const std::uint8_t* row = picture.row(sourceRow);
        for (int x = 0; x < width; ++x) {
          float b = 0.0f, g = 0.0f, r = 0.0f;
          const std::uint8_t* p = row + 3 * static_cast<std::size_t>(across.first[x]);
          for (int k = across.start[x]; k < across.start[x + 1]; ++k, p += 3) {
            b += across.weights[k] * p[0];
            g += across.weights[k] * p[1];
            r += across.weights[k] * p[2];
          }
          float* shrunkPixel = &shrunkRow[3 * static_cast<std::size_t>(x)];
          shrunkPixel[0] = b;
          shrunkPixel[1] = g;
          shrunkPixel[2] = r;
        }
        shrunkRowIs = sourceRow;
      }
      for (std::size_t k = 0; k < sums.size(); ++k) sums[k] += rowWeight * shrunkRow[k];
    }
    std::uint8_t* out = shrunk.row(y);
    for (std::size_t k = 0; k < sums.size(); ++k) {
      out[k] = static_cast<std::uint8_t>(std::clamp(sums[k], 0.0f, 255.0f) + 0.5f);
    }
  }
  shrunk.setResolution(picture.resolution());
  return shrunk;
}

namespace detail {

int JpegScaleEighths(std::int64_t width, std::int64_t height, int orientation,
                     const ReductionLimit& limit) {
  const bool turned = orientation >= 5 && orientation <= 8;
  const double factor = turned ? limit(static_cast<int>(height), static_cast<int>(width))
                               : limit(static_cast<int>(width), static_cast<int>(height));
  for (int m = 1; m < 8; ++m) {
    if (8.0 / m <= factor && width * m % 8 == 0 && height * m % 8 == 0) return m;
  }
  return 8;
}

}  // namespace detail

Bitmap detail::DecodeReduced(const PictureFormat& format, const std::string& path,
                             const DecodeOptions& options, DecodeNotes& notes,
                             const ReductionLimit& limit) {
  // The limit is asked once, by the format's scaled decoding or after a whole decode.
  double factor = 0.0;
  int fullWidth = 0;
  const ReductionLimit asked = [&](int width, int height) {
    fullWidth = width;
    factor = limit(width, height);
    return factor;
  };
  Bitmap picture = format.readForLimit(path, options, notes, asked);
  if (picture.empty()) return picture;
  if (fullWidth == 0) asked(picture.width(), picture.height());  // not asked yet (nor scaled)
  // What is left of the limit after the format's own scaling, in whole pixels.
  const double done = static_cast<double>(fullWidth) / picture.width();
  const int box = std::min(ClampedTo(std::floor(factor / done + 1e-9)),
                           std::max(picture.width(), picture.height()));
  if (box < 2) return picture;
  return ShrinkPicture(picture, (picture.width() + box - 1) / box,
                       (picture.height() + box - 1) / box);
}

Bitmap LoadReducedPicture(const std::string& path, std::int64_t maxPixels,
                          const ReductionLimit& limit) {
  return ReadPictureFile(path, maxPixels, limit).bitmap;
}

}  // namespace lustrowidy
