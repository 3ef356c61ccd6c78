// The studio's scene in the terms of the classic geometry: the eye as the camera, the sheet as
// the plane, the mirror as one of the classic shapes, and the heights between which the real
// mirror reflects. The eye's rays are traced through the geometry's own checked tracers.
#pragma once

#include "geometry/mirrors.h"
#include "geometry/vector3.h"
#include "scene/read_scene.h"
#include "scene/scene_parameters.h"
#include "studio/print_setup.h"

namespace lustrowidy {

// The classic mirror that models each studio mirror, and its selection as the window's radio
// buttons hold it.
MirrorKind ClassicKindOf(StudioMirror kind);
MirrorSelection ClassicSelectionOf(StudioMirror kind);

struct StudioGeometry {
  SceneParameters scene;  // mirror kind, coneUpper and the camera basis set
  double bottomY = 0.0;   // the real mirror reflects between these heights; rays that meet the
  double topY = 0.0;      // classic (unbounded) shape outside them pass by it
};

// The geometry of a mirror seen from eye towards target, over the plane through planePoint
// facing down (normal (0, -1, 0), so u runs along x and v against z) with planeScale 1: all in
// millimetres and in doubles. Used while the layout is searched.
StudioGeometry MakeGeometry(const MirrorShape& mirror, Vector3 eye, Vector3 target);

// The geometry the classic texts give, read as the classic window reads them, with the real
// mirror's heights.
StudioGeometry GeometryFromTexts(const SceneTexts& texts, const MirrorShape& mirror);

// The heights between which the real mirror reflects.
void MirrorHeights(const MirrorShape& mirror, double& bottomY, double& topY);
// The real mirror's lowest and highest points: its reflecting heights, except for the ball,
// which reaches from the sheet (or its bottom, when raised) to its top.
void MirrorExtent(const MirrorShape& mirror, double& bottomY, double& topY);

// The world direction of the eye's ray along the camera-space vector (x, y, 3).
Vector3 EyeRayDirection(const StudioGeometry& geometry, double x, double y);

// Where a ray from the eye meets the real mirror: the classic shape's hit, found only between
// the mirror's heights.
MirrorHit MirrorHitOf(const StudioGeometry& geometry, Vector3 direction);

// Where the eye's ray along the camera-space vector (x, y, 3) lands on the plane after the
// mirror, in plane coordinates (u, v); valid only when the ray meets the real mirror (between
// its heights) and its reflection reaches the plane. A floating-point fault makes it invalid.
struct PlaneLanding {
  bool valid = false;
  double u = 0.0;
  double v = 0.0;
  Vector3 mirrorPoint;  // where the ray meets the mirror
};
PlaneLanding TraceEyeRay(const StudioGeometry& geometry, double x, double y);

// The camera-space position (x, y at depth 3) where a world point shows in the eye's view;
// false when it lies behind the eye.
bool ProjectToCamera(const StudioGeometry& geometry, Vector3 point, double& x, double& y);

}  // namespace lustrowidy
