// The guarded step and the colour rule's plane pixel of a transform pass.
#include "transform/pass_rules.h"

#include "geometry/checked_math.h"
#include "transform/pixel_coordinate.h"

namespace lustrowidy {

PixelScene MakePixelScene(const SceneParameters& scene) {
  PixelScene pixel{BasisOf(scene), PlaneOf(scene),     SphereOf(scene), CylinderOf(scene),
                   ConeOf(scene),  scene.cameraOrigin, scene.mirrorKind};
  // Only mkConeV selects the upper nappe. Every other kind, non-cones included, leaves upper
  // false.
  pixel.cone.upper = scene.mirrorKind == mkConeV;
  return pixel;
}

TraceResult TracePixel(const PixelScene& scene, double x, double y) {
  // The camera-space vector (x, y, 3.0) is normalized, then turned into world space by the basis.
  const Vector3 direction = CameraToWorld(scene.basis, Normalized(MakeVector(x, y, 3.0)));
  switch (scene.mirrorKind) {
    case mkConeV:
    case mkConeA:
      return TraceCone(scene.cone, scene.plane, scene.origin, direction);
    case mkCylinder:
      return TraceCylinder(scene.cylinder, scene.plane, scene.origin, direction);
    default:  // mkSphere, and any value no radio button sets
      return TraceSphere(scene.sphere, scene.plane, scene.origin, direction);
  }
}

void SetConeUpper(SceneParameters& scene) {
  // For any other kind, coneUpper keeps its previous value.
  if (scene.mirrorKind == mkConeV) scene.coneUpper = true;
  if (scene.mirrorKind == mkConeA) scene.coneUpper = false;
}

PlanePixel PlanePixelOf(const TraceResult& hit, double planeScale, double halfWidth,
                        double halfHeight) {
  // This truncates toward zero. With planeScale 2 and hw 100: u 10.7 gives 121.4, which becomes
  // 121, and u -60.7 gives -21.4, which becomes -21. A checked fault propagates out of this
  // function.
  const std::int32_t x = PixelCoordinate(CheckedAdd(CheckedMul(planeScale, hit.x), halfWidth));
  const std::int32_t y = PixelCoordinate(CheckedAdd(CheckedMul(planeScale, hit.y), halfHeight));
  return {x, y};
}

}  // namespace lustrowidy
