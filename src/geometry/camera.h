// The viewing camera: its basis formed from the camera position and the point it looks at, and
// the camera-space vector of one pixel.
#pragma once

#include "geometry/vector3.h"

namespace lustrowidy {

// Rows of the matrix whose columns are the camera's right, up and forward vectors; it turns
// camera-space vectors into world directions.
struct CameraBasis {
  Vector3 row0;
  Vector3 row1;
  Vector3 row2;

  friend bool operator==(const CameraBasis&, const CameraBasis&) = default;
};

// Below this squared horizontal length of the forward vector (a line of sight within about
// 0.57 degrees of the vertical) the right vector falls back to (1, 0, 0).
inline constexpr double kVerticalSightLimit = 0.0001;

// Raises the invalid-operation fault when target equals origin.
inline CameraBasis BuildCameraBasis(Vector3 origin, Vector3 target) {
  const Vector3 forward = Normalized(Difference(target, origin));
  Vector3 side = MakeVector(forward.z, 0.0, -forward.x);
  if (Dot(side, side) < kVerticalSightLimit) side = MakeVector(1.0, 0.0, 0.0);
  const Vector3 right = Normalized(side);
  const Vector3 up = Cross(forward, right);
  return {MakeVector(right.x, up.x, forward.x), MakeVector(right.y, up.y, forward.y),
          MakeVector(right.z, up.z, forward.z)};
}

inline Vector3 CameraToWorld(const CameraBasis& basis, Vector3 c) {
  const double x = Dot(basis.row0, c);
  const double y = Dot(basis.row1, c);
  const double z = Dot(basis.row2, c);
  return {x, y, z};
}

// Column j of a picture w pixels wide: the width is halved in integers, so an odd width shifts
// the columns by half a pixel.
inline double PixelVectorX(int j, int w, double s2) {
  const double offset = CheckedAdd(static_cast<double>(j - w / 2), 0.5);
  return CheckedDiv(offset, s2);
}

// Row i of a picture h pixels high: the height is halved in reals, symmetric for odd heights.
inline double PixelVectorY(int i, int h, double s2) {
  const double half = CheckedMul(static_cast<double>(h), 0.5);
  const double fromCentre = CheckedSub(half, static_cast<double>(i));
  const double offset = CheckedSub(fromCentre, 0.5);
  return CheckedDiv(offset, s2);
}

// The camera-space vector of pixel (j, i), not normalized; the picture plane lies at z = 3, so
// 3 * s2 is the focal length in pixels.
inline Vector3 PixelVector(int j, int i, int w, int h, double s2) {
  const double x = PixelVectorX(j, w, s2);
  const double y = PixelVectorY(i, h, s2);
  return {x, y, 3.0};
}

}  // namespace lustrowidy
