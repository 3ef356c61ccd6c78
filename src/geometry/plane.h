// The anamorphosis plane: where a reflected ray meets it, in the plane's own coordinates (u, v)
// measured from the plane point.
#pragma once

#include "geometry/vector3.h"

namespace lustrowidy {

// (u, v, w): plane coordinates and the status w, +1 for a hit, -1 for a miss. Each miss is a
// fixed triple whose u and v tell the pass which marker colour to paint.
using TraceResult = Vector3;

inline constexpr double kHitStatus = 1.0;
// The reflected ray runs parallel to the plane or the plane lies behind the mirror point.
inline constexpr TraceResult kPlaneMiss{0.0, 1.0, -1.0};
// The ray parameter PlaneParameter returns for a ray (nearly) parallel to the plane.
inline constexpr double kParallel = -1.0;
// |Dot(n, R)| below this counts as parallel; absolute, so it depends on the lengths of n and R.
inline constexpr double kParallelLimit = 1e-7;

inline bool IsMiss(const TraceResult& result) noexcept {
  return result.z < 0.0;
}

// The parameter t at which P + t * R meets the plane through a with normal n, or kParallel.
inline double PlaneParameter(Vector3 a, Vector3 n, Vector3 P, Vector3 R) {
  const double den = Dot(n, R);
  if (den < kParallelLimit && den > -kParallelLimit) return kParallel;
  const double num = Dot(n, Difference(a, P));
  return CheckedDiv(num, den);
}

// The plane axes are formed on the hit path only and anew for each ray: a normal along the
// world z axis gives a zero u axis and so faults exactly for the rays that reach the plane.
inline TraceResult MapToPlane(Vector3 a, Vector3 n, Vector3 P, Vector3 R) {
  const double t = PlaneParameter(a, n, P, R);
  if (t < 0.0) return kPlaneMiss;  // also kParallel; t = 0 (P on the plane) is a hit
  const Vector3 hit = Sum(P, Scaled(R, t));
  const Vector3 uAxis = Normalized(Cross(MakeVector(0.0, 0.0, 1.0), n));
  const Vector3 vAxis = Normalized(Cross(uAxis, n));
  const Vector3 d = Difference(hit, a);
  const double u = Dot(uAxis, d);
  const double v = Dot(vAxis, d);
  return {u, v, kHitStatus};
}

}  // namespace lustrowidy
