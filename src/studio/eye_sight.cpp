// Following one ray of the eye's view to what it sees.
#include "studio/eye_sight.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/fp_fault.h"
#include "geometry/mirrors.h"
#include "studio/print_inverse.h"
#include "studio/studio_scene.h"

namespace lustrowidy {
namespace {

// Blue, green, red.
constexpr Colour kTable{95.0f, 110.0f, 125.0f};
// Colour of the flat top of a cylinder or apex-down cone, shown unreflected when a downward ray
// from above crosses that top disc.
constexpr Colour kMirrorTop{105.0f, 105.0f, 110.0f};
// White of the sheet's margins round the raster, and of paper beside the picture where a raster
// pixel took some of the picture.
constexpr Colour kPaper{255.0f, 255.0f, 255.0f};
// A polished metal mirror returns about nine tenths of the light: enough to tell the mirror
// from the sheet around it.
constexpr float kReflectance = 0.9f;

// Scales each channel by kReflectance, e.g. paper 255 becomes 229.5; colourOf applies it to every
// reflected sight, and look to a reflected ray that lands nowhere.
Colour Dimmed(Colour colour) {
  return {colour.blue * kReflectance, colour.green * kReflectance, colour.red * kReflectance};
}

// The radius of the real mirror at height y, between its heights.
double MirrorRadiusAt(const MirrorShape& mirror, double y) {
  // The sphere's radius comes from Pythagoras about its centre height: diameter 100 and y 30 above
  // the centre give sqrt(2500 - 900) = 40; the max(0) keeps a height just outside the sphere from
  // taking the root of a negative.
  const double radius = mirror.diameterMm / 2.0;
  switch (mirror.kind) {
    case StudioMirror::Sphere: {
      const double up = y - mirror.centreHeightMm;
      return std::sqrt(std::max(0.0, radius * radius - up * up));
    }
    case StudioMirror::Cylinder:
      return radius;
    // The apex-up cone narrows linearly to zero at heightMm (half the radius at half the height);
    // the apex-down cone widens from zero at apexHeightMm to the full radius heightMm above it.
    case StudioMirror::ConeApexUp:
      return radius * (mirror.heightMm - y) / mirror.heightMm;
    case StudioMirror::ConeApexDown:
      return radius * (y - mirror.apexHeightMm) / mirror.heightMm;
  }
  return radius;
}

}  // namespace

// Precomputes what look and sheetAt test on every ray; only the cylinder and the apex-down cone
// have a flat top of the full radius, so only they get the top disc.
EyeShader::EyeShader(const PrintPlan& plan, const PrintPicture& print, int levels)
    : plan_(plan), print_(print), sampler_(*print.pixels, levels) {
  const MirrorShape& mirror = plan.setup.mirror;
  if (mirror.kind == StudioMirror::Cylinder || mirror.kind == StudioMirror::ConeApexDown) {
    hasTop_ = true;
    topY_ = plan.geometry.topY;
    topRadius_ = mirror.diameterMm / 2.0;
  }
  // The layout margin in mm times planeScale is the margin in raster units; points that far
  // outside the raster are white paper, beyond that the table.
  const double margin = plan.layout.marginMm * plan.geometry.scene.planeScale;
  paperLeft_ = -margin;
  paperTop_ = -margin;
  paperRight_ = plan.width + margin;
  paperBottom_ = plan.height + margin;
  // sheetAt uses sampleInside only for copy positions in [1, width - 1) x [1, height - 1).
  insideRight_ = sampler_.width() - 1.0;
  insideBottom_ = sampler_.height() - 1.0;
  // ViewToCamera turned round.
  cameraScale_ = plan.geometry.scene.cameraScale;
  columnOrigin_ = static_cast<double>(plan.width / 2);
  rowOrigin_ = plan.height * 0.5;
}

// The mirror is tested first: a reflected ray maps onto the sheet's plane, and on the raster it
// reads the picture through the view position (x, y) itself; paper beside the picture or the
// raster's copy otherwise.
Sight EyeShader::look(double x, double y) const {
  const SceneParameters& scene = plan_.geometry.scene;
  try {
    const Vector3 eye = scene.cameraOrigin;
    const Vector3 direction = EyeRayDirection(plan_.geometry, x, y);
    const MirrorHit hit = MirrorHitOf(plan_.geometry, direction);
    if (hit.found) {
      const Vector3 reflected = Reflected(eye, hit.point, hit.normal);
      const TraceResult landing =
          MapToPlane(scene.planePoint, scene.planeNormal, hit.point, reflected);
      if (IsMiss(landing)) return {Sight::kPlain, true, 0.0, 0.0, Dimmed(Sight().plain)};
      const PrintPoint at = RasterPoint(plan_, landing.x, landing.y);
      if (print_.picture != nullptr && onRaster(at)) {
        // The print shows there the picture point whose view position is this ray's: the same
        // map the print is made with, read from the picture itself.
        Sight picture{Sight::kPicture, true};
        if (pictureAt(x * cameraScale_ + columnOrigin_, rowOrigin_ - y * cameraScale_, picture.x,
                      picture.y)) {
          return picture;
        }
        if (print_.paper != nullptr) return {Sight::kBeside, true, at.x, at.y};
      }
      return {Sight::kSheet, true, at.x, at.y};
    }
    // Rays not pointing down (or NaN) see the room: a default Sight is plain with the room's
    // colour.
    if (!(direction.y < 0.0)) return {};
    if (hasTop_ && eye.y > topY_) {
      const Vector3 top = Sum(eye, Scaled(direction, (topY_ - eye.y) / direction.y));
      if (top.x * top.x + top.z * top.z <= topRadius_ * topRadius_) {
        return {Sight::kPlain, false, 0.0, 0.0, kMirrorTop};
      }
    }
    // Meets the plane at height 0; raster x runs with scene x from planePoint, raster y against
    // scene z.
    const Vector3 floor = Sum(eye, Scaled(direction, -eye.y / direction.y));
    const PrintPoint at =
        RasterPoint(plan_, floor.x - scene.planePoint.x, scene.planePoint.z - floor.z);
    // Seen directly, the print is read back through the inverse map to the view position printed
    // there; when the map finds none the raster's copy shows.
    if (print_.inverse != nullptr && print_.picture != nullptr && onRaster(at)) {
      // The print seen on the sheet: the picture point the print put there, if any.
      double column = 0.0;
      double row = 0.0;
      if (print_.inverse->viewAt(at.x, at.y, column, row)) {
        Sight printed{Sight::kPicture, false};
        if (pictureAt(column, row, printed.x, printed.y)) return printed;
        if (print_.paper != nullptr) return {Sight::kBeside, false, at.x, at.y};
      }
    }
    return {Sight::kSheet, false, at.x, at.y};
  } catch (const FloatingPointFault&) {
    return {};
  }
}

// Shifts to the picture's rectangle and scales to picture pixels: rect width 400 and pictureWidth
// 1200 turn column 100 into x = 300; the negated test also rejects NaN.
bool EyeShader::pictureAt(double column, double row, double& x, double& y) const {
  const PixelRect& rect = plan_.pictureRect;
  column -= rect.x;
  row -= rect.y;
  if (!(column >= 0.0 && row >= 0.0 && column < rect.width && row < rect.height)) return false;
  x = column * plan_.pictureWidth / rect.width;
  y = row * plan_.pictureHeight / rect.height;
  return true;
}

// Plain sights keep their colour as set, since look already dimmed the one reflected case; every
// other kind is dimmed when reflected.
Colour EyeShader::colourOf(const Sight& sight, int level) const {
  Colour colour = sight.plain;
  switch (sight.kind) {
    case Sight::kPicture:
      colour = print_.picture->sample(sight.x, sight.y, level);
      break;
    case Sight::kSheet:
      colour = sheetAt(sight.x, sight.y, level);
      break;
    case Sight::kBeside:
      colour = besideAt(sight.x, sight.y, level);
      break;
    case Sight::kPlain:
      return colour;
  }
  return sight.reflected ? Dimmed(colour) : colour;
}

Colour EyeShader::besideAt(double x, double y, int level) const {
  // The bilinear sample's four taps must all be paper: one that took some of the picture would
  // bleed its colour beyond the picture's edge.
  const Bitmap& copy = *print_.pixels;
  // Copy pixel centres sit at half-pixels, so x = 10.2 with scale 2 gives u = 4.6 and taps at
  // columns 4 and 5, clamped to the copy.
  const double u = x / print_.scale - 0.5;
  const double v = y / print_.scale - 0.5;
  const int left = std::clamp(static_cast<int>(std::floor(u)), 0, copy.width() - 1);
  const int top = std::clamp(static_cast<int>(std::floor(v)), 0, copy.height() - 1);
  const int right = std::min(left + 1, copy.width() - 1);
  const int bottom = std::min(top + 1, copy.height() - 1);
  const auto paper = [&](int column, int row) {
    return print_.paper[static_cast<std::size_t>(row) * copy.width() + column] != 0;
  };
  if (paper(left, top) && paper(right, top) && paper(left, bottom) && paper(right, bottom)) {
    return sheetAt(x, y, level);
  }
  return kPaper;
}

Colour EyeShader::sheetAt(double x, double y, int level) const {
  if (x >= 0.0 && y >= 0.0 && x < plan_.width && y < plan_.height) {
    const double u = x / print_.scale;
    const double v = y / print_.scale;
    // The fast path is taken only at level 0, where the position's taps all lie inside the copy.
    if (level == 0 && u >= 1.0 && v >= 1.0 && u < insideRight_ && v < insideBottom_) {
      return sampler_.sampleInside(u, v);  // the same sample without the edges' clamping
    }
    return sampler_.sample(u, v, level);
  }
  if (x >= paperLeft_ && y >= paperTop_ && x < paperRight_ && y < paperBottom_) return kPaper;
  return kTable;
}

// The box is of 65 rings (heights 0 to 64 inclusive) of 128 points each, 8320 projections; any
// point that fails to project makes it false, as does an empty box.
bool MirrorBox(const PrintPlan& plan, double& left, double& bottom, double& right, double& top) {
  constexpr int kHeights = 64;
  constexpr int kAngles = 128;
  const MirrorShape& mirror = plan.setup.mirror;
  double lowest = 0.0;
  double highest = 0.0;
  MirrorExtent(mirror, lowest, highest);
  left = bottom = std::numeric_limits<double>::infinity();
  right = top = -std::numeric_limits<double>::infinity();
  for (int h = 0; h <= kHeights; ++h) {
    const double y = lowest + (highest - lowest) * h / kHeights;
    const double radius = MirrorRadiusAt(mirror, y);
    for (int a = 0; a < kAngles; ++a) {
      const double angle = 2.0 * std::numbers::pi * a / kAngles;
      double x = 0.0;
      double up = 0.0;
      // Each ring lies round the vertical axis through x = z = 0, at the radius MirrorRadiusAt
      // gives for that height.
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

}  // namespace lustrowidy
