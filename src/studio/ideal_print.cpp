// The brute-force ideal: each thread adds its rows of the view into its own sums, and the sums
// are added up in thread order at the end.
#include "studio/ideal_print.h"

#include <algorithm>
#include <cmath>

#include "imaging/clamped_int.h"
#include "studio/picture_sampler.h"
#include "transform/worker_threads.h"

namespace lustrowidy {

IdealPrint RenderIdealPrint(const PrintPlan& plan, const Bitmap& picture, int minRays,
                            double raysPerRasterPixel, int maxRays, int threads) {
  if (threads <= 0) threads = PassThreadCount();
  const PictureSampler sampler(picture, 1);
  const PixelRect& rect = plan.pictureRect;
  const double toPictureX = static_cast<double>(plan.pictureWidth) / rect.width;
  const double toPictureY = static_cast<double>(plan.pictureHeight) / rect.height;
  const std::size_t size = 4 * static_cast<std::size_t>(plan.width) * plan.height;
  std::vector<std::vector<double>> sums(static_cast<std::size_t>(threads));

  RunOnThreads(threads, [&](int thread, std::stop_token) {
    std::vector<double>& own = sums[static_cast<std::size_t>(thread)];
    own.assign(size, 0.0);
    for (int i = thread; i < rect.height; i += threads) {
      for (int j = 0; j < rect.width; ++j) {
        const double column = rect.x + j;
        const double row = rect.y + i;
        const PrintPoint corners[4] = {
            TraceViewPoint(plan, column, row), TraceViewPoint(plan, column + 1, row),
            TraceViewPoint(plan, column, row + 1), TraceViewPoint(plan, column + 1, row + 1)};
        double spread = 0.0;
        bool all = true;
        for (const PrintPoint& p : corners) {
          all = all && p.valid;
          for (const PrintPoint& q : corners) {
            if (p.valid && q.valid) spread = std::max(spread, std::hypot(p.x - q.x, p.y - q.y));
          }
        }
        if (!all) {
          // A view pixel none of whose corners land lies beyond what the mirror shows unless a
          // sliver of it lands: a first look at 16 x 16 rays finds any sliver that could matter.
          bool any = false;
          for (const PrintPoint& p : corners) any = any || p.valid;
          for (int t = 0; t < 16 && !any; ++t) {
            for (int s = 0; s < 16 && !any; ++s) {
              any = TraceViewPoint(plan, column + (s + 0.5) / 16, row + (t + 0.5) / 16).valid;
            }
          }
          if (!any) continue;
          spread = std::max(spread, 64.0);  // an edge of what the mirror shows
        }
        const int m =
            std::clamp(ClampedTo(std::ceil(spread * raysPerRasterPixel)), minRays, maxRays);
        const double area = 1.0 / (double(m) * m);
        for (int t = 0; t < m; ++t) {
          const double r = row + (t + 0.5) / m;
          for (int s = 0; s < m; ++s) {
            const double c = column + (s + 0.5) / m;
            const PrintPoint p = TraceViewPoint(plan, c, r);
            if (!p.valid || p.x < 0.0 || p.y < 0.0 || p.x >= plan.width || p.y >= plan.drawHeight)
              continue;
            const Colour colour =
                sampler.sample((c - rect.x) * toPictureX, (r - rect.y) * toPictureY);
            double* sum = &own[4 * (static_cast<std::size_t>(p.y) * plan.width +
                                    static_cast<std::size_t>(p.x))];
            sum[0] += area * colour.blue;
            sum[1] += area * colour.green;
            sum[2] += area * colour.red;
            sum[3] += area;
          }
        }
      }
    }
  });
  IdealPrint ideal;
  ideal.width = plan.width;
  ideal.height = plan.height;
  ideal.sums = std::move(sums[0]);
  for (std::size_t t = 1; t < sums.size(); ++t) {
    for (std::size_t k = 0; k < size; ++k) ideal.sums[k] += sums[t][k];
  }
  return ideal;
}

}  // namespace lustrowidy
