// The print's map turned round by rasterising a traced grid of the view onto the raster.
#include "studio/print_inverse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imaging/clamped_int.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// A triangle whose landings span more than this share of the raster's larger side is a
// discontinuity (rays grazing the mirror), not a piece of the map.
constexpr double kLargestSpan = 0.25;
// Cells are cut until their landings lie within this many points of the field, at most kDepth
// times.
constexpr double kFine = 6.0;
constexpr int kDepth = 5;

struct Landing {
  double column = 0.0;  // the view position
  double row = 0.0;
  double x = 0.0;  // where its ray lands on the raster
  double y = 0.0;
  bool valid = false;
};

}  // namespace

PrintInverse::PrintInverse(const PrintPlan& plan, double step, double cell, int threads,
                           const std::stop_token& stop)
    : cell_(cell),
      width_(std::max(1, ClampedTo(std::ceil(plan.width / cell)))),
      height_(std::max(1, ClampedTo(std::ceil(plan.height / cell)))) {
  const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  column_.assign(pixels, std::numeric_limits<float>::quiet_NaN());
  row_.assign(pixels, std::numeric_limits<float>::quiet_NaN());
  const int columns = std::max(2, ClampedTo(std::ceil(plan.width / step)) + 1);
  const int rows = std::max(2, ClampedTo(std::ceil(plan.height / step)) + 1);
  const double across = static_cast<double>(plan.width) / (columns - 1);
  const double down = static_cast<double>(plan.height) / (rows - 1);
  std::vector<Landing> grid(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  ForEachItem(rows, threads, [&](int r) {
    if (stop.stop_requested()) throw RenderCancelled();
    for (int c = 0; c < columns; ++c) {
      Landing& landing = grid[static_cast<std::size_t>(r) * columns + c];
      landing.column = c * across;
      landing.row = r * down;
      const PrintPoint at = TraceViewPoint(plan, landing.column, landing.row);
      landing.valid = at.valid;
      landing.x = at.x / cell;
      landing.y = at.y / cell;
    }
  });
  if (stop.stop_requested()) throw RenderCancelled();
  const double largest = kLargestSpan * std::max(width_, height_);
  const auto spread = [&](const Landing& a, const Landing& b, const Landing& c) {
    const double left = std::min({a.x, b.x, c.x});
    const double right = std::max({a.x, b.x, c.x});
    const double top = std::min({a.y, b.y, c.y});
    const double bottom = std::max({a.y, b.y, c.y});
    if (!(right - left <= largest && bottom - top <= largest)) return;
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(area) > 1e-12)) return;
    // Pixel centres inside the triangle, by their barycentric weights.
    const int x0 = std::max(0, ClampedTo(std::ceil(left - 0.5)));
    const int x1 = std::min(width_ - 1, ClampedTo(std::floor(right - 0.5)));
    const int y0 = std::max(0, ClampedTo(std::ceil(top - 0.5)));
    const int y1 = std::min(height_ - 1, ClampedTo(std::floor(bottom - 0.5)));
    for (int y = y0; y <= y1; ++y) {
      const double py = y + 0.5;
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5;
        const double wb = ((px - a.x) * (c.y - a.y) - (c.x - a.x) * (py - a.y)) / area;
        const double wc = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / area;
        const double wa = 1.0 - wb - wc;
        constexpr double kSlack = -1e-9;  // pixel centres on a shared side go to either triangle
        if (wa < kSlack || wb < kSlack || wc < kSlack) continue;
        const std::size_t k = static_cast<std::size_t>(y) * width_ + x;
        column_[k] = static_cast<float>(wa * a.column + wb * b.column + wc * c.column);
        row_[k] = static_cast<float>(wa * a.row + wb * b.row + wc * c.row);
      }
    }
  };
  // A cell whose landings spread wider than kFine raster pixels, or whose corners do not all
  // land, is cut in four with new rays, down to kDepth times: the map bends most where rays
  // graze the mirror, and a straight triangle there would put the picture's edge astray.
  const auto trace = [&plan, cell](double column, double row) {
    Landing landing;
    landing.column = column;
    landing.row = row;
    const PrintPoint at = TraceViewPoint(plan, column, row);
    landing.valid = at.valid;
    landing.x = at.x / cell;
    landing.y = at.y / cell;
    return landing;
  };
  const auto spreadCell = [&](const auto& self, const Landing& topLeft, const Landing& topRight,
                              const Landing& bottomLeft, const Landing& bottomRight,
                              int depth) -> void {
    const bool lands = topLeft.valid && topRight.valid && bottomLeft.valid && bottomRight.valid;
    const bool someLand = topLeft.valid || topRight.valid || bottomLeft.valid || bottomRight.valid;
    if (!someLand) return;
    bool fine = lands;
    if (lands) {
      const double left = std::min({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
      const double right = std::max({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
      const double top = std::min({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
      const double bottom = std::max({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
      if (right < 0.0 || bottom < 0.0 || left > width_ || top > height_) return;
      fine = right - left <= kFine && bottom - top <= kFine;
    }
    if (!fine && depth < kDepth) {
      const double middleColumn = (topLeft.column + topRight.column) / 2.0;
      const double middleRow = (topLeft.row + bottomLeft.row) / 2.0;
      const Landing top = trace(middleColumn, topLeft.row);
      const Landing left = trace(topLeft.column, middleRow);
      const Landing middle = trace(middleColumn, middleRow);
      const Landing right = trace(topRight.column, middleRow);
      const Landing bottom = trace(middleColumn, bottomLeft.row);
      self(self, topLeft, top, left, middle, depth + 1);
      self(self, top, topRight, middle, right, depth + 1);
      self(self, left, middle, bottomLeft, bottom, depth + 1);
      self(self, middle, right, bottom, bottomRight, depth + 1);
      return;
    }
    if (!lands) return;
    spread(topLeft, topRight, bottomLeft);
    spread(topRight, bottomRight, bottomLeft);
  };
  for (int r = 0; r + 1 < rows; ++r) {
    if (stop.stop_requested()) throw RenderCancelled();
    for (int c = 0; c + 1 < columns; ++c) {
      const Landing* at = &grid[static_cast<std::size_t>(r) * columns + c];
      spreadCell(spreadCell, at[0], at[1], at[columns], at[columns + 1], 0);
    }
  }
}

bool PrintInverse::viewAt(double x, double y, double& column, double& row) const {
  x /= cell_;
  y /= cell_;
  const double fx = std::clamp(x - 0.5, 0.0, width_ - 1.0);
  const double fy = std::clamp(y - 0.5, 0.0, height_ - 1.0);
  const int i = std::min(static_cast<int>(fx), std::max(0, width_ - 2));
  const int j = std::min(static_cast<int>(fy), std::max(0, height_ - 2));
  const int i1 = std::min(i + 1, width_ - 1);
  const int j1 = std::min(j + 1, height_ - 1);
  const double s = fx - i;
  const double t = fy - j;
  const std::size_t k[4] = {
      static_cast<std::size_t>(j) * width_ + i, static_cast<std::size_t>(j) * width_ + i1,
      static_cast<std::size_t>(j1) * width_ + i, static_cast<std::size_t>(j1) * width_ + i1};
  const double w[4] = {(1 - s) * (1 - t), s * (1 - t), (1 - s) * t, s * t};
  column = 0.0;
  row = 0.0;
  for (int n = 0; n < 4; ++n) {
    const float c = column_[k[n]];
    if (c != c) return false;
    column += w[n] * c;
    row += w[n] * row_[k[n]];
  }
  return true;
}

}  // namespace lustrowidy
