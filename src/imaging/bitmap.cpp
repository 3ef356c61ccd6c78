// The raster's storage: allocation under the pixel cap and the resize rule.
#include "bitmap.h"

#include <algorithm>
#include <cstring>

#include "bitmap_access.h"
#include "image_error.h"

namespace lustrowidy {
namespace {

// Row size of a 24-bit row: 3 bytes a pixel, rounded up to a multiple of 4.
int StrideOf(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // Worked: width 5 gives 15 pixel bytes, and (15 + 3) / 4 * 4 = 16. The 64-bit product keeps 3 *
  // width from overflowing int.
  return static_cast<int>((3 * std::int64_t{width} + 3) / 4 * 4);
}

void CheckCap(int width, int height) {
  // Multiplied in 64 bits, so a size like 65536 x 65536 is compared exactly instead of wrapping.
  if (std::int64_t{width} * std::int64_t{height} > kMaxBitmapPixels) {
    throw ImageError(kOutOfMemoryMessage);
  }
}

}  // namespace

Bitmap detail::BitmapAccess::Unfilled(int width, int height, PixelFormat format) {
  Bitmap bitmap;
  bitmap.width_ = width;
  bitmap.height_ = height;
  bitmap.format_ = format;
  bitmap.stride_ = StrideOf(width, height);
  // A zero stride means an empty bitmap, so pixels_ stays unallocated and row() must not be
  // called.
  if (bitmap.stride_ == 0) return bitmap;
  bitmap.pixels_.resize(static_cast<std::size_t>(bitmap.stride_) *
                        static_cast<std::size_t>(height));
  const std::size_t used = 3 * static_cast<std::size_t>(width);
  const std::size_t padding = static_cast<std::size_t>(bitmap.stride_) - used;
  if (padding != 0) {
    // Only the padding is zeroed, because operator== compares whole rows and EncodeBmp writes
    // them. The pixel bytes stay unset for the caller.
    for (int y = 0; y < height; ++y) std::memset(bitmap.row(y) + used, 0, padding);
  }
  return bitmap;
}

Bitmap::Bitmap(int width, int height, PixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The cap is checked before Unfilled allocates anything.
  CheckCap(width, height);
  *this = detail::BitmapAccess::Unfilled(width, height, format);
  // Only the 3 * width pixel bytes turn white; the padding keeps the zeros Unfilled wrote.
  for (int y = 0; y < height_ && stride_ != 0; ++y)
    std::memset(row(y), 0xFF, 3 * std::size_t(width_));
}

void Bitmap::setWidth(int width) {
  resize(std::max(width, 0), height_);
}

void Bitmap::setHeight(int height) {
  resize(width_, std::max(height, 0));
}

Bitmap Bitmap::resizedTo(int width, int height) const {
  // An unchanged size returns a plain copy. Example: resizedTo(-3, h) on a 0-wide bitmap counts as
  // unchanged.
  if (std::max(width, 0) == width_ && std::max(height, 0) == height_) return *this;
  Bitmap resized = unfilledResizedTo(width, height);
  resized.fillResizedRows(*this, 0, resized.height_);
  return resized;
}

Bitmap Bitmap::unfilledResizedTo(int width, int height) const {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // This checks width_ x height, the size after setHeight alone. A resize whose final size fits
  // can still throw here, as the two-step rule requires.
  if (height != height_) CheckCap(width_, height);  // the size after setHeight alone
  CheckCap(width, height);
  Bitmap resized = detail::BitmapAccess::Unfilled(width, height, format_);
  resized.resolution_ = resolution_;
  return resized;
}

void Bitmap::fillResizedRows(const Bitmap& from, int firstRow, int endRow) noexcept {
  if (stride_ == 0) return;
  // The top-left overlap keeps its colours; everything else is white.
  const std::size_t used = 3 * static_cast<std::size_t>(width_);
  const std::size_t kept = 3 * static_cast<std::size_t>(std::min(width_, from.width_));
  for (int y = firstRow; y < endRow; ++y) {
    std::size_t copied = 0;
    // Rows past the source's height are wholly white. Example: growing from 2 to 5 rows whitens
    // rows 2 to 4.
    if (y < from.height_ && kept != 0) {
      std::memcpy(row(y), from.row(y), kept);
      copied = kept;
    }
    // kept is never more than used, so used - copied cannot underflow.
    std::memset(row(y) + copied, 0xFF, used - copied);
  }
}

void Bitmap::resize(int width, int height) {
  // If resizedTo throws, nothing is assigned and the bitmap stays as it was.
  if (width == width_ && height == height_) return;
  *this = resizedTo(width, height);
}

}  // namespace lustrowidy
