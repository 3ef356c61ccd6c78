// The print's map turned round: for each raster pixel, the view position whose ray lands there,
// so that a point of the printed sheet seen directly (not in the mirror) can be read from the
// picture itself, as sharp as the print, rather than from a coarse raster of it.
#pragma once

#include <stop_token>
#include <vector>

#include "studio/print_plan.h"

namespace lustrowidy {

class PrintInverse {
 public:
  // Traces the plan's view on a grid `step` view pixels apart and spreads the view positions of
  // each grid cell whose corners all land over the points it covers of a field `cell` raster
  // pixels apart (where several cells cover a point, the last in row order wins). Rays on
  // `threads` threads.
  PrintInverse(const PrintPlan& plan, double step, double cell = 1.0, int threads = 0,
               const std::stop_token& stop = {});

  // The view position whose ray lands at the continuous raster point (x, y), interpolated
  // between the four points of the field round it; false where one of them has none.
  bool viewAt(double x, double y, double& column, double& row) const;

 private:
  double cell_ = 1.0;
  int width_ = 0;  // of the field
  int height_ = 0;
  std::vector<float> column_;  // per point of the field; NaN where no ray lands
  std::vector<float> row_;
};

}  // namespace lustrowidy
