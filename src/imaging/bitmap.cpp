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
  return static_cast<int>((3 * std::int64_t{width} + 3) / 4 * 4);
}

void CheckCap(int width, int height) {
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
  if (bitmap.stride_ == 0) return bitmap;
  bitmap.pixels_.resize(static_cast<std::size_t>(bitmap.stride_) *
                        static_cast<std::size_t>(height));
  const std::size_t used = 3 * static_cast<std::size_t>(width);
  const std::size_t padding = static_cast<std::size_t>(bitmap.stride_) - used;
  if (padding != 0) {
    for (int y = 0; y < height; ++y) std::memset(bitmap.row(y) + used, 0, padding);
  }
  return bitmap;
}

Bitmap::Bitmap(int width, int height, PixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  CheckCap(width, height);
  *this = detail::BitmapAccess::Unfilled(width, height, format);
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
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (height != height_) CheckCap(width_, height);  // the size after setHeight alone
  if (width == width_ && height == height_) return *this;
  return copyResized(width, height);
}

void Bitmap::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  *this = copyResized(width, height);
}

Bitmap Bitmap::copyResized(int width, int height) const {
  Bitmap resized(width, height, format_);
  resized.resolution_ = resolution_;
  const int overlapWidth = std::min(width, width_);
  const int overlapHeight = std::min(height, height_);
  if (overlapWidth > 0) {
    for (int y = 0; y < overlapHeight; ++y) {
      std::memcpy(resized.row(y), row(y), 3 * static_cast<std::size_t>(overlapWidth));
    }
  }
  return resized;
}

}  // namespace lustrowidy
