// Building the studio's scene and tracing the eye's rays through the checked geometry.
#include "studio/studio_scene.h"

#include <algorithm>
#include <limits>

#include "geometry/camera.h"
#include "geometry/fp_fault.h"

namespace lustrowidy {
namespace {

// Depth of the camera's picture plane: PixelVector's z.
constexpr double kPictureDepth = 3.0;

// Called after the geometry is built or read, so the classic mirror kind and the cone's
// orientation always follow the studio's kind. Only the apex-down cone sets coneUpper.
void SetClassicMirror(SceneParameters& scene, StudioMirror kind) {
  scene.mirrorKind = ClassicKindOf(kind);
  scene.coneUpper = kind == StudioMirror::ConeApexDown;
}

}  // namespace

// A value outside the four kinds falls back to the sphere.
MirrorKind ClassicKindOf(StudioMirror kind) {
  switch (kind) {
    case StudioMirror::Sphere:
      return mkSphere;
    case StudioMirror::Cylinder:
      return mkCylinder;
    case StudioMirror::ConeApexUp:
      return mkConeA;
    case StudioMirror::ConeApexDown:
      return mkConeV;
  }
  return mkSphere;
}

// The slot checked is the classic kind's value minus one, so the four classic kinds must take the
// values 1 to 4 in the radio-button order noted below.
MirrorSelection ClassicSelectionOf(StudioMirror kind) {
  // RadioButton1 cone V, RadioButton2 sphere, RadioButton3 cone A, RadioButton4 cylinder.
  MirrorSelection selection{{false, false, false, false}};
  selection.checked[static_cast<std::size_t>(ClassicKindOf(kind)) - 1] = true;
  return selection;
}

// Sets the band of heights (y, up from the sheet) in which a surface hit counts as the real
// mirror. The apex-down cone's band runs from its apex upward: apex 20 mm and height 50 mm give 20
// to 70.
void MirrorHeights(const MirrorShape& mirror, double& bottomY, double& topY) {
  switch (mirror.kind) {
    case StudioMirror::Sphere:
      bottomY = 0.0;  // a ball sunk into the sheet reflects only above it
      topY = std::numeric_limits<double>::infinity();
      return;
    case StudioMirror::Cylinder:
    case StudioMirror::ConeApexUp:
      bottomY = 0.0;
      topY = mirror.heightMm;
      return;
    case StudioMirror::ConeApexDown:
      bottomY = mirror.apexHeightMm;
      topY = mirror.apexHeightMm + mirror.heightMm;
      return;
  }
}

// Gives the mirror's actual vertical extent. For a ball this replaces the unbounded top of
// MirrorHeights with the ball's own bounds. Diameter 60 mm with centre 20 mm up gives max(0, -10)
// = 0 to 50.
void MirrorExtent(const MirrorShape& mirror, double& bottomY, double& topY) {
  MirrorHeights(mirror, bottomY, topY);
  if (mirror.kind == StudioMirror::Sphere) {
    const double radius = mirror.diameterMm / 2.0;
    bottomY = std::max(bottomY, mirror.centreHeightMm - radius);
    topY = mirror.centreHeightMm + radius;
  }
}

// The mirror stands on the axis through the origin with y up; the sheet's normal points down the y
// axis. The cone's slope is radius over height: diameter 60 mm and height 80 mm give a tangent of
// 0.375. Its height must therefore be nonzero.
StudioGeometry MakeGeometry(const MirrorShape& mirror, Vector3 eye, Vector3 target) {
  StudioGeometry geometry;
  SceneParameters& scene = geometry.scene;
  const double radius = mirror.diameterMm / 2.0;
  switch (mirror.kind) {
    case StudioMirror::Sphere:
      scene.sphereCentre = MakeVector(0.0, mirror.centreHeightMm, 0.0);
      scene.sphereRadius = radius;
      break;
    case StudioMirror::Cylinder:
      scene.cylinderRadius = radius;
      break;
    case StudioMirror::ConeApexUp:
      scene.coneApex = MakeVector(0.0, mirror.heightMm, 0.0);
      scene.coneTangent = radius / mirror.heightMm;
      break;
    case StudioMirror::ConeApexDown:
      scene.coneApex = MakeVector(0.0, mirror.apexHeightMm, 0.0);
      scene.coneTangent = radius / mirror.heightMm;
      break;
  }
  scene.planeNormal = MakeVector(0.0, -1.0, 0.0);
  scene.planeScale = 1.0;
  scene.cameraOrigin = eye;
  scene.cameraTarget = target;
  scene.cameraScale = 1.0;
  // The camera basis is built from the same eye and target stored above, so EyeRayDirection and
  // ProjectToCamera use one frame.
  const CameraBasis basis = BuildCameraBasis(eye, target);
  scene.basisRow0 = basis.row0;
  scene.basisRow1 = basis.row1;
  scene.basisRow2 = basis.row2;
  SetClassicMirror(scene, mirror.kind);
  MirrorHeights(mirror, geometry.bottomY, geometry.topY);
  return geometry;
}

// Reads the scene from texts with the radio selection the kind implies, then applies the same kind
// and height band that MakeGeometry sets.
StudioGeometry GeometryFromTexts(const SceneTexts& texts, const MirrorShape& mirror) {
  StudioGeometry geometry;
  ReadSceneParameters(geometry.scene, texts, ClassicSelectionOf(mirror.kind));
  SetClassicMirror(geometry.scene, mirror.kind);
  MirrorHeights(mirror, geometry.bottomY, geometry.topY);
  return geometry;
}

// A point (x, y) on the picture plane at depth kPictureDepth becomes a unit direction in the
// camera frame, which is then turned into world axes.
Vector3 EyeRayDirection(const StudioGeometry& geometry, double x, double y) {
  return CameraToWorld(BasisOf(geometry.scene), Normalized(MakeVector(x, y, kPictureDepth)));
}

// The analytic hits treat the surfaces as unbounded, so each hit is clipped to the height band set
// by MirrorHeights. Any classic kind other than cylinder or cone is traced as a sphere.
MirrorHit MirrorHitOf(const StudioGeometry& geometry, Vector3 direction) {
  const SceneParameters& scene = geometry.scene;
  const Vector3 eye = scene.cameraOrigin;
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
  // Written as a negated range test, so a NaN height is rejected too.
  if (hit.found && !(hit.point.y >= geometry.bottomY && hit.point.y <= geometry.topY)) {
    hit.found = false;  // the ray passes by the real mirror
  }
  return hit;
}

// Follows one eye ray from picture-plane point (x, y) to the mirror, reflects it and lands it on
// the sheet. A miss at either step, or a floating-point fault in the geometry, returns the default
// landing. A hit returns the sheet coordinates and the point on the mirror.
PlaneLanding TraceEyeRay(const StudioGeometry& geometry, double x, double y) {
  const SceneParameters& scene = geometry.scene;
  try {
    const Vector3 eye = scene.cameraOrigin;
    const MirrorHit hit = MirrorHitOf(geometry, EyeRayDirection(geometry, x, y));
    if (!hit.found) return {};
    const Vector3 reflected = Reflected(eye, hit.point, hit.normal);
    const TraceResult landing =
        MapToPlane(scene.planePoint, scene.planeNormal, hit.point, reflected);
    if (IsMiss(landing)) return {};
    return {true, landing.x, landing.y, hit.point};
  } catch (const FloatingPointFault&) {
    return {};  // a ray the geometry cannot follow shows nothing of the print
  }
}

// The inverse of EyeRayDirection: a world point is taken into the camera frame and scaled onto the
// picture plane at depth kPictureDepth. A point 10 right and 30 forward gives x = 3 * 10 / 30 = 1.
bool ProjectToCamera(const StudioGeometry& geometry, Vector3 point, double& x, double& y) {
  const SceneParameters& scene = geometry.scene;
  const Vector3 d = Difference(point, scene.cameraOrigin);
  // The basis rows hold (right, up, forward) column-wise: their transposes take world to camera.
  const Vector3 right{scene.basisRow0.x, scene.basisRow1.x, scene.basisRow2.x};
  const Vector3 up{scene.basisRow0.y, scene.basisRow1.y, scene.basisRow2.y};
  const Vector3 forward{scene.basisRow0.z, scene.basisRow1.z, scene.basisRow2.z};
  const double depth = Dot(d, forward);
  // Points at or behind the eye, and NaN depths, return false and leave x and y untouched.
  if (!(depth > 0.0)) return false;
  x = kPictureDepth * Dot(d, right) / depth;
  y = kPictureDepth * Dot(d, up) / depth;
  return true;
}

}  // namespace lustrowidy
