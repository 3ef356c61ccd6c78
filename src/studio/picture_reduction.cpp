// The picture's scale on the print from a grid of traced picture points.
#include "studio/picture_reduction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// Grid cells along the picture's longer side.
constexpr int kCells = 160;
// The share of the picture's area on the print whose scale may exceed the one that counts.
constexpr double kIgnoredArea = 1e-3;

struct CellScale {
  double scale = 0.0;  // raster pixels per picture pixel along the most stretched direction
  double area = 0.0;   // raster pixels the cell covers
};

}  // namespace

double PictureReduction(const PrintPlan& plan, int threads) {
  const double pw = plan.pictureWidth;
  const double ph = plan.pictureHeight;
  const double step = std::max(pw, ph) / kCells;
  const int columns = std::max(1, static_cast<int>(std::ceil(pw / step)));
  const int rows = std::max(1, static_cast<int>(std::ceil(ph / step)));
  const double dx = pw / columns;
  const double dy = ph / rows;
  std::vector<PrintPoint> points(static_cast<std::size_t>(columns + 1) * (rows + 1));
  ForEachItem(rows + 1, threads, [&](int j) {
    for (int i = 0; i <= columns; ++i) {
      points[static_cast<std::size_t>(j) * (columns + 1) + i] =
          TracePicturePoint(plan, i * dx, j * dy);
    }
  });
  std::vector<CellScale> cells;
  double total = 0.0;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const PrintPoint* top = &points[static_cast<std::size_t>(j) * (columns + 1) + i];
      const PrintPoint* bottom = top + (columns + 1);
      const PrintPoint& p00 = top[0];
      const PrintPoint& p10 = top[1];
      const PrintPoint& p01 = bottom[0];
      const PrintPoint& p11 = bottom[1];
      if (!p00.valid || !p10.valid || !p01.valid || !p11.valid) continue;
      // The map's derivative across and down the cell, from its mean edges.
      const double ax = (p10.x - p00.x + p11.x - p01.x) / (2.0 * dx);
      const double ay = (p10.y - p00.y + p11.y - p01.y) / (2.0 * dx);
      const double bx = (p01.x - p00.x + p11.x - p10.x) / (2.0 * dy);
      const double by = (p01.y - p00.y + p11.y - p10.y) / (2.0 * dy);
      // The largest singular value of [[ax, bx], [ay, by]].
      const double e = (ax * ax + ay * ay + bx * bx + by * by) / 2.0;
      const double d = ax * by - ay * bx;
      const double scale = std::sqrt(e + std::sqrt(std::max(0.0, e * e - d * d)));
      const double area = std::fabs(d) * dx * dy;
      cells.push_back({scale, area});
      total += area;
    }
  }
  if (cells.empty() || !(total > 0.0)) return 1.0;
  std::sort(cells.begin(), cells.end(),
            [](const CellScale& a, const CellScale& b) { return a.scale > b.scale; });
  double ignored = 0.0;
  double largest = cells.back().scale;
  for (const CellScale& cell : cells) {
    ignored += cell.area;
    if (ignored > kIgnoredArea * total) {
      largest = cell.scale;
      break;
    }
  }
  if (!(largest > 0.0)) return 1.0;
  return std::max(1.0, kReducedPixelSpan / largest);
}

}  // namespace lustrowidy
