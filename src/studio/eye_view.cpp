// Following one ray of the eye's view to what it sees, and the view's framing and rows.
#include "studio/eye_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/fp_fault.h"
#include "geometry/mirrors.h"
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
  EyeShader(const PrintPlan& plan, const PrintPicture& print)
      : plan_(plan), print_(print), sampler_(*print.pixels, 1) {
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

  Colour colourOf(const Sight& sight) const {
    switch (sight.kind) {
      case Sight::kReflected:
        return Dimmed(sheetAt(sight.x, sight.y));
      case Sight::kDirect:
        return sheetAt(sight.x, sight.y);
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
  Colour sheetAt(double x, double y) const {
    if (x >= 0.0 && y >= 0.0 && x < plan_.width && y < plan_.height) {
      return sampler_.sample(x / print_.scale, y / print_.scale);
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

// Camera pixels per camera-space unit that frame the picture's rectangle of the classic view,
// grown 1.6 times about the line of sight, in a view of width x height.
double FramingScale(const PrintPlan& plan, int width, int height) {
  const PixelRect& rect = plan.pictureRect;
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  ViewToCamera(plan, rect.x, rect.y, left, top);
  ViewToCamera(plan, rect.x + rect.width, rect.y + rect.height, right, bottom);
  const double halfWidth = 1.6 * std::max(std::fabs(left), std::fabs(right));
  const double halfHeight = 1.6 * std::max(std::fabs(top), std::fabs(bottom));
  return std::min(width / 2.0 / halfWidth, height / 2.0 / halfHeight);
}

void Store(std::uint8_t* out, const Colour& colour) {
  out[0] = ByteOf(colour.blue);
  out[1] = ByteOf(colour.green);
  out[2] = ByteOf(colour.red);
}

}  // namespace

Bitmap RenderEyeView(const PrintPlan& plan, const PrintPicture& print, int width, int height,
                     EyeViewRays rays, int threads, const std::stop_token& stop) {
  const EyeShader shader(plan, print);
  const double scale = FramingScale(plan, width, height);
  // The camera-space position of a point of the view (pixel (c, r) spans [c, c+1) x [r, r+1)).
  const auto look = [&](double column, double row) {
    return shader.look((column - static_cast<double>(width / 2)) / scale,
                       (height * 0.5 - row) / scale);
  };
  Bitmap view(width, height);
  if (rays.quick) {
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
    ForEachItem(height, threads, [&](int row) {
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
    return view;
  }
  const int n = std::max(1, rays.samples);
  const float weight = 1.0f / static_cast<float>(n * n);
  ForEachItem(height, threads, [&](int row) {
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
  return view;
}

}  // namespace lustrowidy
