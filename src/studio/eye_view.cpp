// Shading one ray of the eye's view, and the view's framing and rows.
#include "studio/eye_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/camera.h"
#include "geometry/fp_fault.h"
#include "geometry/mirrors.h"
#include "studio/parallel.h"
#include "studio/picture_sampler.h"
#include "studio/studio_error.h"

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

Colour Dimmed(Colour colour) {
  return {colour.blue * kReflectance, colour.green * kReflectance, colour.red * kReflectance};
}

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

  // The colour the ray along camera-space (x, y, 3) brings to the eye.
  Colour shade(double x, double y) const {
    const SceneParameters& scene = plan_.geometry.scene;
    try {
      const Vector3 eye = scene.cameraOrigin;
      const Vector3 direction = CameraToWorld(BasisOf(scene), Normalized(MakeVector(x, y, 3.0)));
      MirrorHit hit;
      switch (scene.mirrorKind) {
        case mkCylinder:
          hit = CylinderHit(CylinderOf(scene), eye, direction);
          break;
        case mkConeA:
        case mkConeV:
          hit = ConeHit(ConeOf(scene), eye, direction);
          break;
        default:
          hit = SphereHit(SphereOf(scene), eye, direction);
          break;
      }
      if (hit.found && hit.point.y >= plan_.geometry.bottomY &&
          hit.point.y <= plan_.geometry.topY) {
        const Vector3 reflected = Reflected(eye, hit.point, hit.normal);
        const TraceResult landing =
            MapToPlane(scene.planePoint, scene.planeNormal, hit.point, reflected);
        if (IsMiss(landing)) return Dimmed(kRoom);
        return Dimmed(
            sheetAt(scene.planeScale * landing.x + static_cast<double>(plan_.width / 2),
                    scene.planeScale * landing.y + static_cast<double>(plan_.height / 2)));
      }
      if (!(direction.y < 0.0)) return kRoom;
      if (hasTop_ && eye.y > topY_) {
        const Vector3 top = Sum(eye, Scaled(direction, (topY_ - eye.y) / direction.y));
        if (top.x * top.x + top.z * top.z <= topRadius_ * topRadius_) return kMirrorTop;
      }
      const Vector3 floor = Sum(eye, Scaled(direction, -eye.y / direction.y));
      return sheetAt(
          scene.planeScale * (floor.x - scene.planePoint.x) + static_cast<double>(plan_.width / 2),
          scene.planeScale * (scene.planePoint.z - floor.z) +
              static_cast<double>(plan_.height / 2));
    } catch (const FloatingPointFault&) {
      return kRoom;
    }
  }

 private:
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

}  // namespace

Bitmap RenderEyeView(const PrintPlan& plan, const PrintPicture& print, int width, int height,
                     int samples, int threads, const std::stop_token& stop) {
  const EyeShader shader(plan, print);
  const double scale = FramingScale(plan, width, height);
  const int n = std::max(1, samples);
  const float weight = 1.0f / static_cast<float>(n * n);
  Bitmap view(width, height);
  ForEachItem(height, threads, [&](int row) {
    if (stop.stop_requested()) throw RenderCancelled();
    std::uint8_t* out = view.row(row);
    for (int column = 0; column < width; ++column) {
      Colour sum;
      for (int t = 0; t < n; ++t) {
        const double y = (height * 0.5 - (row + (t + 0.5) / n)) / scale;
        for (int s = 0; s < n; ++s) {
          const double x = (column + (s + 0.5) / n - static_cast<double>(width / 2)) / scale;
          const Colour c = shader.shade(x, y);
          sum.blue += weight * c.blue;
          sum.green += weight * c.green;
          sum.red += weight * c.red;
        }
      }
      out[3 * column] = static_cast<std::uint8_t>(std::clamp(sum.blue, 0.0f, 255.0f) + 0.5f);
      out[3 * column + 1] = static_cast<std::uint8_t>(std::clamp(sum.green, 0.0f, 255.0f) + 0.5f);
      out[3 * column + 2] = static_cast<std::uint8_t>(std::clamp(sum.red, 0.0f, 255.0f) + 0.5f);
    }
  });
  return view;
}

}  // namespace lustrowidy
