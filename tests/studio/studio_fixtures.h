// Small pictures and prints for the studio's tests.
#pragma once

#include <cmath>

#include "imaging/bitmap.h"
#include "studio/print_plan.h"

namespace lustrowidy {

// A smooth picture with a few soft-edged shapes: colours change over several pixels, so that a
// view of it can be compared pixel by pixel with a tolerance.
inline Bitmap SmoothPicture(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = (x + 0.5) / width;
      const double v = (y + 0.5) / height;
      const double disc = 1.0 / (1.0 + std::exp((std::hypot(u - 0.3, v - 0.6) - 0.18) * 60.0));
      const int red = static_cast<int>(40 + 180 * u * (1 - disc) + 230 * disc);
      const int green = static_cast<int>(60 + 150 * v * (1 - disc) + 40 * disc);
      const int blue = static_cast<int>(200 - 150 * v + 30 * std::sin(9 * u));
      picture.setPixel(x, y, red | green << 8 | blue << 16);
    }
  }
  return picture;
}

// Every kind's defaults at a low resolution, for prints the tests render whole.
inline PrintSetup SmallSetup(StudioMirror kind, double dpi = 40.0) {
  PrintSetup setup = DefaultSetup(kind);
  setup.dpi = dpi;
  return setup;
}

inline constexpr StudioMirror kEveryMirror[] = {StudioMirror::Sphere, StudioMirror::Cylinder,
                                                StudioMirror::ConeApexUp,
                                                StudioMirror::ConeApexDown};

}  // namespace lustrowidy
