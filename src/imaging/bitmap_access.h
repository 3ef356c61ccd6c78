// Inside the imaging library only: building a bitmap whose pixel bytes the caller fills.
#pragma once

#include "bitmap.h"

namespace lustrowidy::detail {

struct BitmapAccess {
  // A width x height bitmap (sizes >= 0, already checked against the cap) whose pixel bytes are
  // left for the caller to write; the row padding is zero already.
  static Bitmap Unfilled(int width, int height, PixelFormat format);
};

}  // namespace lustrowidy::detail
