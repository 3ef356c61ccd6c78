// One image slot of the document: the picture and the size of the control that shows it.
#pragma once

#include "imaging/bitmap.h"

namespace lustrowidy {

struct ImageSlot {
  Bitmap bitmap;
  int displayWidth = 0;   // the image control's Width, in pixels
  int displayHeight = 0;  // the image control's Height, in pixels
};

}  // namespace lustrowidy
