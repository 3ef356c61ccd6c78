// The ideal print by brute force, as the quality of a print is defined: for every pixel of the
// eye's view inside the picture's rectangle, many exact rays, each carrying the picture's
// bilinear sample, averaged in the raster pixel where it lands. Slow; the reference that
// prints are measured against.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "studio/print_plan.h"

namespace lustrowidy {

struct IdealPrint {
  int width = 0;
  int height = 0;
  // Per raster pixel: blue, green, red sums and the view area (in view pixels) that landed.
  std::vector<double> sums;

  bool shown(int x, int y) const { return weight(x, y) > 0.0; }
  double weight(int x, int y) const {
    return sums[4 * (static_cast<std::size_t>(y) * width + x) + 3];
  }
  // The mean colour of a shown pixel, channel 0 blue, 1 green, 2 red.
  double colour(int x, int y, int channel) const {
    const double* sum = &sums[4 * (static_cast<std::size_t>(y) * width + x)];
    return sum[channel] / sum[3];
  }
};

// minRays: rays per view pixel side at least; a view pixel whose corners land further apart
// gets raysPerRasterPixel rays per raster pixel of that spread, up to maxRays a side.
IdealPrint RenderIdealPrint(const PrintPlan& plan, const Bitmap& picture, int minRays,
                            double raysPerRasterPixel, int maxRays = 1024, int threads = 0);

}  // namespace lustrowidy
