// The adaptive eye's view: exact rays on a coarse grid, cells refined where the rays between
// them stray from the grid's interpolation, smooth cells filled from interpolated landings
// averaged over each pixel's footprint, and the pixels no refinement resolves (the mirror's
// outline) from many exact rays.
#include "studio/eye_view_adaptive.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/clamped_int.h"
#include "studio/eye_sight.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// Halved copies of the print (and of the picture, which has its own) the view reads from,
// where its landings lie far apart.
constexpr int kAdaptiveLevels = 8;

// The adaptive view: cells of kCell x kCell pixels between exact rays at their corners.
class AdaptiveView {
 public:
  static constexpr int kCell = 8;

  AdaptiveView(const EyeShader& shader, const EyeViewFraming& framing, int width, int height,
               int samples)
      : shader_(shader),
        framing_(framing),
        width_(width),
        height_(height),
        samples_(std::max(1, samples)),
        columns_((width + kCell - 1) / kCell + 1),
        rows_((height + kCell - 1) / kCell + 1),
        grid_(static_cast<std::size_t>(columns_) * rows_) {}

  int cellRows() const { return rows_ - 1; }

  // The exact rays at the corners of the cells, row `r` of them.
  void traceGridRow(int r) {
    for (int c = 0; c < columns_; ++c) grid_[index(c, r)] = look(c * kCell, r * kCell);
  }

  // Row `r` of cells into the view.
  void renderCellRow(int r, Bitmap& view) const {
    for (int c = 0; c + 1 < columns_; ++c) {
      const Sight corners[4] = {grid_[index(c, r)], grid_[index(c + 1, r)], grid_[index(c, r + 1)],
                                grid_[index(c + 1, r + 1)]};
      cell(c * kCell, r * kCell, kCell, corners, view);
    }
  }

 private:
  std::size_t index(int c, int r) const { return static_cast<std::size_t>(r) * columns_ + c; }

  Sight look(double column, double row) const {
    return shader_.look(framing_.centreX + (column - framing_.originColumn) / framing_.scale,
                        framing_.centreY + (framing_.originRow - row) / framing_.scale);
  }

  // The cell of `size` pixels from (x, y) with the sights at its corners (top left, top right,
  // bottom left, bottom right): interpolated where five more exact rays (the edges' middles
  // and its centre) agree with the interpolation, else split in four, down to single pixels,
  // which take exact rays.
  void cell(int x, int y, int size, const Sight* corners, Bitmap& view) const {
    if (x >= width_ || y >= height_) return;
    if (size == 1) {
      exactPixel(x, y, view);
      return;
    }
    const int half = size / 2;
    const Sight top = look(x + half, y);
    const Sight left = look(x, y + half);
    const Sight middle = look(x + half, y + half);
    const Sight right = look(x + size, y + half);
    const Sight bottom = look(x + half, y + size);
    if (smooth(corners, top, left, middle, right, bottom, size)) {
      interpolate(x, y, size, corners, view);
      return;
    }
    const Sight quarters[4][4] = {{corners[0], top, left, middle},
                                  {top, corners[1], middle, right},
                                  {left, middle, corners[2], bottom},
                                  {middle, right, bottom, corners[3]}};
    cell(x, y, half, quarters[0], view);
    cell(x + half, y, half, quarters[1], view);
    cell(x, y + half, half, quarters[2], view);
    cell(x + half, y + half, half, quarters[3], view);
  }

  // Whether the nine sights of a cell see one surface and the five inner ones lie where the
  // corners' interpolation puts them (within the tolerance below).
  bool smooth(const Sight* corners, const Sight& top, const Sight& left, const Sight& middle,
              const Sight& right, const Sight& bottom, int size) const {
    const Sight* inner[5] = {&top, &left, &middle, &right, &bottom};
    const Sight& first = corners[0];
    const auto same = [&first](const Sight& other) { return first.like(other); };
    for (int k = 1; k < 4; ++k) {
      if (!same(corners[k])) return false;
    }
    for (const Sight* sight : inner) {
      if (!same(*sight)) return false;
    }
    if (first.kind == Sight::kPlain) return true;
    const auto distance = [](const Sight& a, const Sight& b) {
      return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    };
    const double span =
        std::max({distance(corners[0], corners[1]), distance(corners[2], corners[3]),
                  distance(corners[0], corners[2]), distance(corners[1], corners[3])});
    const double tolerance = std::max(kCopyTolerance * shader_.unitsPerPixel(first.kind),
                                      kFootprintTolerance * span / size);
    const double at[5][2] = {{0.5, 0.0}, {0.0, 0.5}, {0.5, 0.5}, {1.0, 0.5}, {0.5, 1.0}};
    for (int k = 0; k < 5; ++k) {
      double px = 0.0;
      double py = 0.0;
      Bilinear(corners, at[k][0], at[k][1], px, py);
      const double dx = inner[k]->x - px;
      const double dy = inner[k]->y - py;
      if (!(dx * dx + dy * dy <= tolerance * tolerance)) return false;
    }
    return true;
  }

  // The landing at (s, t) of a cell, s across and t down, 0 to 1, between its corners.
  static void Bilinear(const Sight* corners, double s, double t, double& x, double& y) {
    x = (1 - t) * ((1 - s) * corners[0].x + s * corners[1].x) +
        t * ((1 - s) * corners[2].x + s * corners[3].x);
    y = (1 - t) * ((1 - s) * corners[0].y + s * corners[1].y) +
        t * ((1 - s) * corners[2].y + s * corners[3].y);
  }

  // The pixels of a smooth cell: each the mean of interpolated landings spread over its
  // footprint, as many across and down as the footprint spans pixels of the print's copy or of
  // the picture (at most kMaxSamples), read from the halved copy whose pixels are as far apart
  // as the landings.
  void interpolate(int x, int y, int size, const Sight* corners, Bitmap& view) const {
    const int endX = std::min(width_, x + size);
    const int endY = std::min(height_, y + size);
    if (corners[0].kind == Sight::kPlain) {
      for (int row = y; row < endY; ++row) {
        std::uint8_t* out = view.row(row);
        for (int column = x; column < endX; ++column) Store(out + 3 * column, corners[0].plain);
      }
      return;
    }
    const double step = 1.0 / size;
    const double unit = shader_.unitsPerPixel(corners[0].kind);
    for (int row = y; row < endY; ++row) {
      std::uint8_t* out = view.row(row);
      const double t = (row - y + 0.5) * step;
      for (int column = x; column < endX; ++column) {
        const double s = (column - x + 0.5) * step;
        // The footprint's sides: the landing's change across one pixel and down one pixel.
        const double acrossX =
            ((1 - t) * (corners[1].x - corners[0].x) + t * (corners[3].x - corners[2].x)) * step;
        const double acrossY =
            ((1 - t) * (corners[1].y - corners[0].y) + t * (corners[3].y - corners[2].y)) * step;
        const double downX =
            ((1 - s) * (corners[2].x - corners[0].x) + s * (corners[3].x - corners[1].x)) * step;
        const double downY =
            ((1 - s) * (corners[2].y - corners[0].y) + s * (corners[3].y - corners[1].y)) * step;
        const double across = std::sqrt(acrossX * acrossX + acrossY * acrossY) / unit;
        const double down = std::sqrt(downX * downX + downY * downY) / unit;
        // The halved copy whose pixels are as wide as the footprint's shorter side, samples a
        // pixel of it apart along each side; a coarser copy where that takes too many.
        int level = 0;
        const double shorter = std::min(across, down);
        while (level + 1 < kAdaptiveLevels && shorter >= 2 << level) ++level;
        int n = 1;
        int m = 1;
        for (;; ++level) {
          const double pixel = 1 << level;
          // Bounded before the product: near grazing rays the spacings grow without limit.
          constexpr int kCountBound = 1 << 15;
          n = std::clamp(ClampedTo(std::ceil(across / pixel - kSampleSlack)), 1, kCountBound);
          m = std::clamp(ClampedTo(std::ceil(down / pixel - kSampleSlack)), 1, kCountBound);
          if (n * m <= kMaxSamples || level + 1 == kAdaptiveLevels) break;
        }
        n = std::min(n, kMaxSamples);
        m = std::min(m, kMaxSamples);
        const float weight = 1.0f / static_cast<float>(n * m);
        Colour sum;
        for (int j = 0; j < m; ++j) {
          const double tj = (row - y + (j + 0.5) / m) * step;
          for (int i = 0; i < n; ++i) {
            Sight sight = corners[0];
            Bilinear(corners, (column - x + (i + 0.5) / n) * step, tj, sight.x, sight.y);
            const Colour c = shader_.colourOf(sight, level);
            sum.blue += weight * c.blue;
            sum.green += weight * c.green;
            sum.red += weight * c.red;
          }
        }
        Store(out + 3 * column, sum);
      }
    }
  }

  // At most this many samples a pixel where the view is smooth, and a side of the footprint
  // up to this much longer than a whole number of the copy's pixels takes no more samples.
  static constexpr int kMaxSamples = 16;
  static constexpr double kSampleSlack = 0.25;

  // A pixel the refinement could not resolve: samples_ x samples_ exact rays.
  void exactPixel(int column, int row, Bitmap& view) const {
    const int n = samples_;
    const float weight = 1.0f / static_cast<float>(n * n);
    Colour sum;
    for (int t = 0; t < n; ++t) {
      for (int s = 0; s < n; ++s) {
        const Colour c = shader_.colourOf(look(column + (s + 0.5) / n, row + (t + 0.5) / n));
        sum.blue += weight * c.blue;
        sum.green += weight * c.green;
        sum.red += weight * c.red;
      }
    }
    Store(view.row(row) + 3 * column, sum);
  }

  // Inner rays may stray from the interpolation by this much: a quarter of a pixel of the
  // print's copy (or of the picture), or a fiftieth of the cell's footprint per view pixel where
  // that is larger (a pixel's colour is the mean over its footprint, which so small a shift hardly
  // changes; more lets a hard edge of the print, such as the sheet's, wander visibly where the
  // mirror squeezes it).
  static constexpr double kCopyTolerance = 0.25;
  static constexpr double kFootprintTolerance = 0.02;

  const EyeShader& shader_;
  EyeViewFraming framing_;
  int width_;
  int height_;
  int samples_;
  int columns_;
  int rows_;
  std::vector<Sight> grid_;
};

}  // namespace

Bitmap RenderAdaptiveEyeView(const PrintPlan& plan, const PrintPicture& print,
                             const EyeViewFraming& framing, int width, int height, int samples,
                             int threads, const std::stop_token& stop,
                             const std::function<void(int, int)>& progress) {
  Bitmap view(width, height);
  const EyeShader shader(plan, print, kAdaptiveLevels);
  AdaptiveView adaptive(shader, framing, width, height, samples);
  ForEachItem(adaptive.cellRows() + 1, threads, [&](int r) {
    if (stop.stop_requested()) throw RenderCancelled();
    adaptive.traceGridRow(r);
  });
  ForEachItem(
      adaptive.cellRows(), threads,
      [&](int r) {
        if (stop.stop_requested()) throw RenderCancelled();
        adaptive.renderCellRow(r, view);
      },
      [&](int done, int) {
        if (progress) progress(std::min(height, done * AdaptiveView::kCell), height);
      });
  if (stop.stop_requested()) throw RenderCancelled();
  if (progress) progress(height, height);
  return view;
}

}  // namespace lustrowidy
