// The transform pass: the per-pixel loop over A1, its guarded trace and the colour rule.
#include "transform/transform_pass.h"

#include "geometry/checked_math.h"
#include "geometry/mirrors.h"
#include "transform/pixel_coordinate.h"

namespace lustrowidy {
namespace {

// The pass's result before any trace of the pass has completed: a miss with v = 0, so a pixel
// whose very first trace faults is painted black.
constexpr TraceResult kNoTraceYet{0.0, 0.0, -1.0};

// What a white source pixel becomes on the plane, so that it never reads as unpainted.
constexpr TColor kNearWhite = 0xFEFEFE;

// The mirrors and the plane as the tracers take them, built once per pass from the scene.
struct PassScene {
  CameraBasis basis;
  PlaneSurface plane;
  SphereMirror sphere;
  CylinderMirror cylinder;
  ConeMirror cone;
};

// The guarded step of one camera pixel: its world direction and the trace through the mirror.
TraceResult TracePixel(SceneParameters& scene, const PassScene& pass, double x, double y) {
  const Vector3 direction = CameraToWorld(pass.basis, Normalized(MakeVector(x, y, 3.0)));
  switch (scene.mirrorKind) {
    case mkConeV:
      scene.coneUpper = true;
      return TraceCone(pass.cone, pass.plane, scene.cameraOrigin, direction);
    case mkConeA:
      scene.coneUpper = false;
      return TraceCone(pass.cone, pass.plane, scene.cameraOrigin, direction);
    case mkCylinder:
      return TraceCylinder(pass.cylinder, pass.plane, scene.cameraOrigin, direction);
    default:  // mkSphere, and any value no radio button sets
      return TraceSphere(pass.sphere, pass.plane, scene.cameraOrigin, direction);
  }
}

}  // namespace

void TransformPassReference(TraceMode mode, SceneParameters& scene, const SceneTexts& texts,
                            const MirrorSelection& selection, const Bitmap& a1, Bitmap& a2,
                            Bitmap& b1, Bitmap& b2, PassObserver& observer) {
  ReadSceneParameters(scene, texts, selection);  // a fault here ends the pass untouched
  const int width = a1.width();
  const int height = a1.height();
  observer.progressStart(height);

  const bool forward = mode == tmForward;  // any other value is a check view
  if (forward) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        b1.setPixel(x, y, clWhite);
        b2.setPixel(x, y, clWhite);
      }
    }
  }

  PassScene pass{BasisOf(scene), PlaneOf(scene), SphereOf(scene), CylinderOf(scene), ConeOf(scene)};
  pass.cone.upper = scene.mirrorKind == mkConeV;  // what the guarded step sets coneUpper to
  const double halfWidth = static_cast<double>(width / 2);
  const double halfHeight = static_cast<double>(height / 2);

  TraceResult result = kNoTraceYet;
  for (int i = 0; i < height; ++i) {
    observer.progressStep();
    if (observer.stopRequested()) return;
    // Outside the guard: cameraScale 0 ends the pass here, at the first row.
    const double y = PixelVectorY(i, height, scene.cameraScale);
    for (int j = 0; j < width; ++j) {
      const double x = PixelVectorX(j, width, scene.cameraScale);
      try {
        result = TracePixel(scene, pass, x, y);
      } catch (const FloatingPointFault& fault) {
        // The faulting trace writes nothing: the colour rule below uses the last
        // result that completed in this pass.
        observer.pixelFault(j, i, fault);
      }

      TColor colour;
      if (IsMiss(result)) {
        colour = result.y > 0.0 ? clNavy : clBlack;
      } else {
        // Checked like every other double operation; a fault here is outside the guard.
        const std::int32_t px =
            PixelCoordinate(CheckedAdd(CheckedMul(scene.planeScale, result.x), halfWidth));
        const std::int32_t py =
            PixelCoordinate(CheckedAdd(CheckedMul(scene.planeScale, result.y), halfHeight));
        if (forward) {
          colour = a1.pixel(j, i);
          if (colour == clWhite) {
            colour = kNearWhite;
          }
          b1.setPixel(px, py, colour);
          b2.setPixel(px, py, colour);
        } else {
          colour = b2.pixel(px, py);  // outside B2: OutsideColor, which paints black
        }
      }
      a2.setPixel(j, i, colour);
    }
  }
}

}  // namespace lustrowidy
