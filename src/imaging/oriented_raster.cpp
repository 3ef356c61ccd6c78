// Placing stored pixels where the EXIF orientation shows them.
#include "oriented_raster.h"

#include <algorithm>
#include <cstring>

#include "bitmap_access.h"
#include "exif.h"
#include "image_error.h"

namespace lustrowidy::detail {

void CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t maxPixels) {
  // Both factors are checked first, so the product cannot overflow.
  if (width < 0 || height < 0 || width > kMaxBitmapPixels || height > kMaxBitmapPixels ||
      width * height > maxPixels || width * height > kMaxBitmapPixels) {
    throw PictureSizeError(width, height, std::min(maxPixels, kMaxBitmapPixels));
  }
}

OrientedRaster::OrientedRaster(std::int64_t storedWidth, std::int64_t storedHeight, int orientation,
                               std::int64_t maxPixels)
    : orientation_(orientation >= 1 && orientation <= 8 ? orientation : kUprightOrientation) {
  CheckPictureSize(storedWidth, storedHeight, maxPixels);
  storedWidth_ = static_cast<int>(storedWidth);
  storedHeight_ = static_cast<int>(storedHeight);
  bitmap_ = turned() ? BitmapAccess::Unfilled(storedHeight_, storedWidth_, PixelFormat::pf24bit)
                     : BitmapAccess::Unfilled(storedWidth_, storedHeight_, PixelFormat::pf24bit);
}

std::uint8_t* OrientedRaster::directRow(int y) noexcept {
  return orientation_ == kUprightOrientation ? bitmap_.row(y) : nullptr;
}

void OrientedRaster::place(int y, int first, int step, const std::uint8_t* pixels,
                           int count) noexcept {
  if (count <= 0) return;
  const std::ptrdiff_t stride = bitmap_.stride();
  const int lastColumn = storedWidth_ - 1;
  const int lastRow = storedHeight_ - 1;
  // Where stored pixel (first, y) is shown, and how far the next one along the row lands.
  int column = 0, row = 0;
  std::ptrdiff_t along = 0;
  switch (orientation_) {
    default:  // 1: as stored
      column = first, row = y, along = 3;
      break;
    case 2:  // mirrored left to right
      column = lastColumn - first, row = y, along = -3;
      break;
    case 3:  // turned half round
      column = lastColumn - first, row = lastRow - y, along = -3;
      break;
    case 4:  // mirrored top to bottom
      column = first, row = lastRow - y, along = 3;
      break;
    case 5:  // mirrored along the main diagonal
      column = y, row = first, along = stride;
      break;
    case 6:  // turned a quarter clockwise
      column = lastRow - y, row = first, along = stride;
      break;
    case 7:  // mirrored along the other diagonal
      column = lastRow - y, row = lastColumn - first, along = -stride;
      break;
    case 8:  // turned a quarter anticlockwise
      column = y, row = lastColumn - first, along = -stride;
      break;
  }
  std::uint8_t* target = bitmap_.row(row) + 3 * static_cast<std::ptrdiff_t>(column);
  const std::ptrdiff_t jump = along * step;
  if (jump == 3) {
    std::memcpy(target, pixels, 3 * static_cast<std::size_t>(count));
    return;
  }
  for (int k = 0; k < count; ++k, target += jump, pixels += 3) {
    target[0] = pixels[0];
    target[1] = pixels[1];
    target[2] = pixels[2];
  }
}

Bitmap OrientedRaster::finish(const std::optional<Resolution>& storedResolution) && {
  if (storedResolution) {
    bitmap_.setResolution(turned() ? Resolution{storedResolution->yDpi, storedResolution->xDpi}
                                   : *storedResolution);
  }
  return std::move(bitmap_);
}

}  // namespace lustrowidy::detail
