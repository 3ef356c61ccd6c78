// Inside the imaging library only: the picture a reader fills, in the rows and columns the file
// stores, each pixel landing where the file's orientation says it is shown.
#pragma once

#include <cstdint>
#include <optional>

#include "bitmap.h"

namespace lustrowidy::detail {

// Throws ImageError "Out of memory" when a picture of width x height pixels (as a file states
// them, so any 64-bit values) is larger than maxPixels or than any bitmap may be.
void CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t maxPixels);

class OrientedRaster {
 public:
  // A picture stored as storedWidth x storedHeight pixels and shown with the EXIF orientation
  // given (1..8; any other value counts as 1). Throws ImageError "Out of memory" before anything
  // is allocated when the picture has more than maxPixels pixels.
  OrientedRaster(std::int64_t storedWidth, std::int64_t storedHeight, int orientation,
                 std::int64_t maxPixels);

  int storedWidth() const noexcept { return storedWidth_; }
  int storedHeight() const noexcept { return storedHeight_; }

  // The bitmap's own row for stored row y when the picture is shown as stored, so a reader can
  // decode straight into it (3 bytes blue, green, red a pixel); nullptr otherwise.
  std::uint8_t* directRow(int y) noexcept;
  // Bytes from one of those rows to the next.
  int directStride() const noexcept { return bitmap_.stride(); }

  // Puts `count` pixels (3 bytes blue, green, red each) of stored row y at stored columns first,
  // first + step, first + 2 step, ... where they are shown. Rows may come in any order.
  void place(int y, int first, int step, const std::uint8_t* pixels, int count) noexcept;

  // The finished picture, with the stored resolution turned with it.
  Bitmap finish(const std::optional<Resolution>& storedResolution) &&;

 private:
  bool turned() const noexcept { return orientation_ >= 5; }  // rows become columns

  int storedWidth_;
  int storedHeight_;
  int orientation_;
  Bitmap bitmap_;
};

}  // namespace lustrowidy::detail
