// Following one ray of the eye's view to what it sees, and the view's framing and rows.
#include "studio/eye_view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "geometry/fp_fault.h"
#include "geometry/mirrors.h"
#include "imaging/clamped_int.h"
#include "studio/picture_sampler.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// Blue, green, red.
constexpr Colour kRoom{240.0f, 232.0f, 225.0f};
constexpr Colour kTable{95.0f, 110.0f, 125.0f};
constexpr Colour kMirrorTop{105.0f, 105.0f, 110.0f};
constexpr Colour kPaper{255.0f, 255.0f, 255.0f};
// A polished metal mirror returns about nine tenths of the light: enough to tell the mirror
// from the sheet around it.
constexpr float kReflectance = 0.9f;
// Neighbouring rays that land further apart than this (raster pixels) see an edge: the pixels
// between them are traced, not interpolated.
constexpr double kSmooth = 4.0;
// The mirror framed: its outline's box takes 1 / kMirrorFrame of the view's width or height,
// the sheet round it the rest.
constexpr double kMirrorFrame = 1.4;
// Halved copies of the print the adaptive view reads from, where its landings lie far apart.
constexpr int kAdaptiveLevels = 8;

// What a ray sees: a point of the sheet's plane (in raster pixels), in the mirror or directly,
// or something of one colour.
struct Sight {
  enum Kind { kReflected, kDirect, kPlain } kind = kPlain;
  double x = 0.0;
  double y = 0.0;
  Colour plain = kRoom;
};

class EyeShader {
 public:
  EyeShader(const PrintPlan& plan, const PrintPicture& print, int levels)
      : plan_(plan), print_(print), sampler_(*print.pixels, levels) {
    const MirrorShape& mirror = plan.setup.mirror;
    if (mirror.kind == StudioMirror::Cylinder || mirror.kind == StudioMirror::ConeApexDown) {
      hasTop_ = true;
      topY_ = plan.geometry.topY;
      topRadius_ = mirror.diameterMm / 2.0;
    }
    const double margin = plan.layout.marginMm * plan.geometry.scene.planeScale;
    paperLeft_ = -margin;
    paperTop_ = -margin;
    paperRight_ = plan.width + margin;
    paperBottom_ = plan.height + margin;
    insideRight_ = sampler_.width() - 1.0;
    insideBottom_ = sampler_.height() - 1.0;
  }

  // What the ray along camera-space (x, y, 3) sees.
  Sight look(double x, double y) const {
    const SceneParameters& scene = plan_.geometry.scene;
    try {
      const Vector3 eye = scene.cameraOrigin;
      const Vector3 direction = EyeRayDirection(plan_.geometry, x, y);
      const MirrorHit hit = MirrorHitOf(plan_.geometry, direction);
      if (hit.found) {
        const Vector3 reflected = Reflected(eye, hit.point, hit.normal);
        const TraceResult landing =
            MapToPlane(scene.planePoint, scene.planeNormal, hit.point, reflected);
        if (IsMiss(landing)) return {Sight::kPlain, 0.0, 0.0, Dimmed(kRoom)};
        const PrintPoint at = RasterPoint(plan_, landing.x, landing.y);
        return {Sight::kReflected, at.x, at.y};
      }
      if (!(direction.y < 0.0)) return {};
      if (hasTop_ && eye.y > topY_) {
        const Vector3 top = Sum(eye, Scaled(direction, (topY_ - eye.y) / direction.y));
        if (top.x * top.x + top.z * top.z <= topRadius_ * topRadius_) {
          return {Sight::kPlain, 0.0, 0.0, kMirrorTop};
        }
      }
      const Vector3 floor = Sum(eye, Scaled(direction, -eye.y / direction.y));
      const PrintPoint at =
          RasterPoint(plan_, floor.x - scene.planePoint.x, scene.planePoint.z - floor.z);
      return {Sight::kDirect, at.x, at.y};
    } catch (const FloatingPointFault&) {
      return {};
    }
  }

  // The colour a sight shows, the print read from its halved copy `level`.
  Colour colourOf(const Sight& sight, int level = 0) const {
    switch (sight.kind) {
      case Sight::kReflected:
        return Dimmed(sheetAt(sight.x, sight.y, level));
      case Sight::kDirect:
        return sheetAt(sight.x, sight.y, level);
      case Sight::kPlain:
        break;
    }
    return sight.plain;
  }

 private:
  static Colour Dimmed(Colour colour) {
    return {colour.blue * kReflectance, colour.green * kReflectance, colour.red * kReflectance};
  }

  // The sheet at raster position (x, y): the print on its raster, white margins, the table.
  Colour sheetAt(double x, double y, int level) const {
    if (x >= 0.0 && y >= 0.0 && x < plan_.width && y < plan_.height) {
      const double u = x / print_.scale;
      const double v = y / print_.scale;
      if (level == 0 && u >= 1.0 && v >= 1.0 && u < insideRight_ && v < insideBottom_) {
        return sampler_.sampleInside(u, v);  // the same sample without the edges' clamping
      }
      return sampler_.sample(u, v, level);
    }
    if (x >= paperLeft_ && y >= paperTop_ && x < paperRight_ && y < paperBottom_) return kPaper;
    return kTable;
  }

  const PrintPlan& plan_;
  PrintPicture print_;
  PictureSampler sampler_;
  bool hasTop_ = false;
  double topY_ = 0.0;
  double topRadius_ = 0.0;
  double paperLeft_ = 0.0;
  double paperTop_ = 0.0;
  double paperRight_ = 0.0;
  double paperBottom_ = 0.0;
  double insideRight_ = 0.0;  // sampleInside's bounds on the copy
  double insideBottom_ = 0.0;
};

// Whether four sights see one surface smoothly, so that sights between them may be
// interpolated.
bool Smooth(const Sight* corners) {
  for (int k = 1; k < 4; ++k) {
    if (corners[k].kind != corners[0].kind) return false;
    if (corners[0].kind == Sight::kPlain) {
      const Colour& a = corners[0].plain;
      const Colour& b = corners[k].plain;
      if (a.blue != b.blue || a.green != b.green || a.red != b.red) return false;
    } else {
      const double dx = corners[k].x - corners[0].x;
      const double dy = corners[k].y - corners[0].y;
      if (!(dx * dx + dy * dy <= kSmooth * kSmooth)) return false;
    }
  }
  return true;
}

// The radius of the real mirror at height y, between its heights.
double MirrorRadiusAt(const MirrorShape& mirror, double y) {
  const double radius = mirror.diameterMm / 2.0;
  switch (mirror.kind) {
    case StudioMirror::Sphere: {
      const double up = y - mirror.centreHeightMm;
      return std::sqrt(std::max(0.0, radius * radius - up * up));
    }
    case StudioMirror::Cylinder:
      return radius;
    case StudioMirror::ConeApexUp:
      return radius * (mirror.heightMm - y) / mirror.heightMm;
    case StudioMirror::ConeApexDown:
      return radius * (y - mirror.apexHeightMm) / mirror.heightMm;
  }
  return radius;
}

// The camera-space box round the real mirror as the eye sees it: points of its surface, rings
// at many heights, projected. False when some lie behind the eye.
bool MirrorBox(const PrintPlan& plan, double& left, double& bottom, double& right, double& top) {
  constexpr int kHeights = 64;
  constexpr int kAngles = 128;
  const MirrorShape& mirror = plan.setup.mirror;
  double lowest = plan.geometry.bottomY;
  double highest = plan.geometry.topY;
  if (mirror.kind == StudioMirror::Sphere) {
    lowest = std::max(lowest, mirror.centreHeightMm - mirror.diameterMm / 2.0);
    highest = mirror.centreHeightMm + mirror.diameterMm / 2.0;
  }
  left = bottom = std::numeric_limits<double>::infinity();
  right = top = -std::numeric_limits<double>::infinity();
  for (int h = 0; h <= kHeights; ++h) {
    const double y = lowest + (highest - lowest) * h / kHeights;
    const double radius = MirrorRadiusAt(mirror, y);
    for (int a = 0; a < kAngles; ++a) {
      const double angle = 2.0 * std::numbers::pi * a / kAngles;
      double x = 0.0;
      double up = 0.0;
      const Vector3 point = MakeVector(radius * std::cos(angle), y, radius * std::sin(angle));
      if (!ProjectToCamera(plan.geometry, point, x, up)) return false;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::min(bottom, up);
      top = std::max(top, up);
    }
  }
  return right > left && top > bottom;
}

void Store(std::uint8_t* out, const Colour& colour) {
  out[0] = ByteOf(colour.blue);
  out[1] = ByteOf(colour.green);
  out[2] = ByteOf(colour.red);
}

// ForEachItem that also tells `progress`, on the calling thread, how many items are done.
template <typename Work>
void ForEachItemTelling(int count, int threads, const std::function<void(int, int)>& progress,
                        Work&& work) {
  if (threads <= 0) threads = PassThreadCount();
  if (threads > count) threads = count > 0 ? count : 1;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  RunOnThreads(threads, [&](int thread, std::stop_token stop) {
    for (int item = next++; item < count && !stop.stop_requested(); item = next++) {
      work(item);
      const int finished = ++done;
      if (thread == 0 && progress) progress(finished, count);
    }
  });
}

// The adaptive view: cells of kCell x kCell pixels between exact rays at their corners.
class AdaptiveView {
 public:
  static constexpr int kCell = 8;

  AdaptiveView(const EyeShader& shader, const EyeViewFraming& framing, int width, int height,
               int samples, double copyScale)
      : shader_(shader),
        framing_(framing),
        width_(width),
        height_(height),
        samples_(std::max(1, samples)),
        copyScale_(copyScale),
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
    const auto same = [&first](const Sight& other) {
      if (other.kind != first.kind) return false;
      if (first.kind != Sight::kPlain) return true;
      return other.plain.blue == first.plain.blue && other.plain.green == first.plain.green &&
             other.plain.red == first.plain.red;
    };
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
    const double tolerance =
        std::max(kCopyTolerance * copyScale_, kFootprintTolerance * span / size);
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
  // footprint, as many across and down as the footprint spans pixels of the print's copy (at
  // most samples_), read from the halved copy whose pixels are as far apart as the landings.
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
        const double across = std::sqrt(acrossX * acrossX + acrossY * acrossY) / copyScale_;
        const double down = std::sqrt(downX * downX + downY * downY) / copyScale_;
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
  // print's copy, or a fiftieth of the cell's footprint per view pixel where that is larger (a
  // pixel's colour is the mean over its footprint, which so small a shift hardly changes;
  // more lets a hard edge of the print, such as the sheet's, wander visibly where the mirror
  // squeezes it).
  static constexpr double kCopyTolerance = 0.25;
  static constexpr double kFootprintTolerance = 0.02;

  const EyeShader& shader_;
  EyeViewFraming framing_;
  int width_;
  int height_;
  int samples_;
  double copyScale_;
  int columns_;
  int rows_;
  std::vector<Sight> grid_;
};

}  // namespace

EyeViewFraming FrameEyeView(const PrintPlan& plan, int width, int height, EyeViewFrame frame) {
  EyeViewFraming framing;
  if (frame == EyeViewFrame::kMirror) {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
    if (MirrorBox(plan, left, bottom, right, top)) {
      framing.originColumn = width * 0.5;
      framing.originRow = height * 0.5;
      framing.centreX = (left + right) / 2.0;
      framing.centreY = (bottom + top) / 2.0;
      framing.scale = std::min(width / (kMirrorFrame * (right - left)),
                               height / (kMirrorFrame * (top - bottom)));
      return framing;
    }
  }
  // The picture's rectangle of the classic view, grown about the line of sight.
  const PixelRect& rect = plan.pictureRect;
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  ViewToCamera(plan, rect.x, rect.y, left, top);
  ViewToCamera(plan, rect.x + rect.width, rect.y + rect.height, right, bottom);
  const double halfWidth = 1.6 * std::max(std::fabs(left), std::fabs(right));
  const double halfHeight = 1.6 * std::max(std::fabs(top), std::fabs(bottom));
  framing.originColumn = static_cast<double>(width / 2);
  framing.originRow = height * 0.5;
  framing.scale = std::min(width / 2.0 / halfWidth, height / 2.0 / halfHeight);
  return framing;
}

Bitmap RenderEyeView(const PrintPlan& plan, const PrintPicture& print, int width, int height,
                     EyeViewRays rays, int threads, const std::stop_token& stop,
                     const std::function<void(int, int)>& progress) {
  const EyeViewFraming framing = FrameEyeView(plan, width, height, rays.frame);
  Bitmap view(width, height);
  if (rays.method == EyeViewMethod::kAdaptive) {
    // Halved copies of the print down to a few pixels, for landings far apart.
    const EyeShader shader(plan, print, kAdaptiveLevels);
    AdaptiveView adaptive(shader, framing, width, height, rays.samples, print.scale);
    ForEachItem(adaptive.cellRows() + 1, threads, [&](int r) {
      if (stop.stop_requested()) throw RenderCancelled();
      adaptive.traceGridRow(r);
    });
    const int cellRows = adaptive.cellRows();
    ForEachItemTelling(
        cellRows, threads,
        [&](int done, int) {
          if (progress) progress(std::min(height, done * AdaptiveView::kCell), height);
        },
        [&](int r) {
          if (stop.stop_requested()) throw RenderCancelled();
          adaptive.renderCellRow(r, view);
        });
    if (stop.stop_requested()) throw RenderCancelled();
    if (progress) progress(height, height);
    return view;
  }
  const EyeShader shader(plan, print, 1);
  // The camera-space position of a point of the view (pixel (c, r) spans [c, c+1) x [r, r+1)).
  const auto look = [&](double column, double row) {
    return shader.look(framing.centreX + (column - framing.originColumn) / framing.scale,
                       framing.centreY + (framing.originRow - row) / framing.scale);
  };
  if (rays.method == EyeViewMethod::kQuick) {
    // Rays through the centres of the pixels with even column and row; the grid extends one
    // step past the view so that every pixel has four neighbours.
    const int columns = width / 2 + 2;
    const int rows = height / 2 + 2;
    std::vector<Sight> grid(static_cast<std::size_t>(columns) * rows);
    ForEachItem(rows, threads, [&](int r) {
      if (stop.stop_requested()) throw RenderCancelled();
      for (int c = 0; c < columns; ++c)
        grid[static_cast<std::size_t>(r) * columns + c] = look(2 * c + 0.5, 2 * r + 0.5);
    });
    // Whether each cell of four neighbouring rays sees one surface smoothly: its three pixels
    // between the rays are then interpolated.
    std::vector<std::uint8_t> smooth(grid.size());
    ForEachItem(rows - 1, threads, [&](int r) {
      for (int c = 0; c + 1 < columns; ++c) {
        const std::size_t k = static_cast<std::size_t>(r) * columns + c;
        const Sight corners[4] = {grid[k], grid[k + 1], grid[k + columns], grid[k + columns + 1]};
        smooth[k] = Smooth(corners) ? 1 : 0;
      }
    });
    ForEachItemTelling(height, threads, progress, [&](int row) {
      if (stop.stop_requested()) throw RenderCancelled();
      std::uint8_t* out = view.row(row);
      const int r = row / 2;
      for (int column = 0; column < width; ++column) {
        const int c = column / 2;
        const std::size_t k = static_cast<std::size_t>(r) * columns + c;
        const Sight* at = &grid[k];
        const Sight corners[4] = {at[0], at[1], at[columns], at[columns + 1]};
        Sight sight;
        if (column % 2 == 0 && row % 2 == 0) {
          sight = corners[0];
        } else if (smooth[k] != 0) {
          const double s = (column % 2) * 0.5;
          const double t = (row % 2) * 0.5;
          sight = corners[0];
          sight.x = (1 - t) * ((1 - s) * corners[0].x + s * corners[1].x) +
                    t * ((1 - s) * corners[2].x + s * corners[3].x);
          sight.y = (1 - t) * ((1 - s) * corners[0].y + s * corners[1].y) +
                    t * ((1 - s) * corners[2].y + s * corners[3].y);
        } else {
          sight = look(column + 0.5, row + 0.5);
        }
        Store(out + 3 * column, shader.colourOf(sight));
      }
    });
    if (stop.stop_requested()) throw RenderCancelled();
    if (progress) progress(height, height);
    return view;
  }
  const int n = std::max(1, rays.samples);
  const float weight = 1.0f / static_cast<float>(n * n);
  ForEachItemTelling(height, threads, progress, [&](int row) {
    if (stop.stop_requested()) throw RenderCancelled();
    std::uint8_t* out = view.row(row);
    for (int column = 0; column < width; ++column) {
      Colour sum;
      for (int t = 0; t < n; ++t) {
        for (int s = 0; s < n; ++s) {
          const Colour c = shader.colourOf(look(column + (s + 0.5) / n, row + (t + 0.5) / n));
          sum.blue += weight * c.blue;
          sum.green += weight * c.green;
          sum.red += weight * c.red;
        }
      }
      Store(out + 3 * column, sum);
    }
  });
  if (stop.stop_requested()) throw RenderCancelled();
  if (progress) progress(height, height);
  return view;
}

}  // namespace lustrowidy
