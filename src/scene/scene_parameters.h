// SceneParameters: the numbers of the camera, the plane and the mirrors that a transform pass
// reads from the parameter texts, and the mirror the pass traces.
#pragma once

#include <cstdint>

#include "geometry/camera.h"
#include "geometry/mirrors.h"
#include "geometry/vector3.h"

namespace lustrowidy {

// The mirror a pass traces; 0 (the initial value) and any other value trace the sphere.
enum MirrorKind : std::int32_t { mkConeV = 1, mkSphere = 2, mkConeA = 3, mkCylinder = 4 };

struct SceneParameters {
  MirrorKind mirrorKind = MirrorKind(0);
  bool coneUpper = false;  // set by the pass before each cone trace: true for mkConeV
  Vector3 cylinderCentre;  // a point of the vertical axis
  double cylinderRadius = 0.0;
  Vector3 coneApex;
  double coneTangent = 0.0;  // tangent of the half-angle between axis and surface
  Vector3 sphereCentre;
  double sphereRadius = 0.0;
  Vector3 planePoint;        // origin of the plane coordinates
  Vector3 planeNormal;       // any length
  double planeScale = 0.0;   // plane-image pixels per world unit
  Vector3 cameraOrigin;      // camera position, the start of every camera ray
  Vector3 cameraTarget;      // the point the camera looks at
  double cameraScale = 0.0;  // camera pixels per camera-space unit
  Vector3 basisRow0;         // the CameraBasis formed from cameraOrigin and cameraTarget
  Vector3 basisRow1;
  Vector3 basisRow2;
};

inline SphereMirror SphereOf(const SceneParameters& p) {
  return {p.sphereCentre, p.sphereRadius};
}

inline CylinderMirror CylinderOf(const SceneParameters& p) {
  return {p.cylinderCentre, p.cylinderRadius};
}

inline ConeMirror ConeOf(const SceneParameters& p) {
  return {p.coneApex, p.coneTangent, p.coneUpper};
}

inline PlaneSurface PlaneOf(const SceneParameters& p) {
  return {p.planePoint, p.planeNormal};
}

inline CameraBasis BasisOf(const SceneParameters& p) {
  return {p.basisRow0, p.basisRow1, p.basisRow2};
}

}  // namespace lustrowidy
