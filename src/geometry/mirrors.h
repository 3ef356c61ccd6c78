// The three mirror shapes: for each a solver that finds where a ray O + t * D meets the surface
// and a tracer that reflects the ray there and maps it onto the plane. The y axis is vertical:
// the axes of the cylinder and the cone are parallel to it.
#pragma once

#include "geometry/plane.h"
#include "geometry/vector3.h"

namespace lustrowidy {

struct PlaneSurface {
  Vector3 point;   // origin of the plane coordinates
  Vector3 normal;  // any length; reversing it reverses the u axis
};

struct SphereMirror {
  Vector3 centre;
  double radius = 0.0;  // its sign does not matter; 0 faults for the rare ray that still hits
};

// Upright, unbounded, without end faces; centre.y takes part in no result.
struct CylinderMirror {
  Vector3 centre;  // a point of the axis
  double radius = 0.0;
};

// The double cone (x - sx)^2 + (z - sz)^2 = k^2 (y - sy)^2, of which one nappe reflects.
struct ConeMirror {
  Vector3 apex;
  double tangent = 0.0;  // k, tangent of the half-angle; only k * k is used
  bool upper = false;    // true: the nappe above the apex (V shape); false: below it (A shape)
};

// The camera ray misses the mirror (or meets it on its axis).
inline constexpr TraceResult kMirrorMiss{0.0, -1.0, -1.0};
// The cone offers no usable point in front of the ray on the chosen nappe.
inline constexpr TraceResult kConeMiss{0.0, 0.0, -1.0};
// ConeParameters when the ray has no usable intersection with the double cone.
inline constexpr Vector3 kNoRoots{-1.0, -1.0, -1.0};
// SphereParameter and CylinderParameter when the ray misses.
inline constexpr double kNoHit = -1.0;
// Strict bound of the near-zero tests of the cylinder and the cone.
inline constexpr double kMirrorEpsilon = 1e-7;

namespace detail {

inline bool NearZero(double value) noexcept {
  return value > -kMirrorEpsilon && value < kMirrorEpsilon;
}

inline double Smaller(double a, double b) noexcept {
  return b < a ? b : a;
}
inline double Larger(double a, double b) noexcept {
  return b > a ? b : a;
}

// The point O + t * D.
inline Vector3 PointAt(Vector3 O, Vector3 D, double t) {
  return Sum(O, Scaled(D, t));
}

// The roots (-b + s) / (2a) and (-b - s) / (2a) of the full quadratics of cylinder and cone,
// smaller first; kNoRoots when the discriminant is negative or a is near zero.
inline Vector3 QuadraticRoots(double a, double b, double c) {
  const double bb = CheckedMul(b, b);
  const double fourA = CheckedMul(4.0, a);
  const double disc = CheckedSub(bb, CheckedMul(fourA, c));
  if (disc < 0.0) return kNoRoots;
  if (NearZero(a)) return kNoRoots;
  const double s = CheckedSqrt(disc);
  const double plus = CheckedAdd(-b, s);
  const double t1 = CheckedDiv(plus, CheckedMul(2.0, a));
  const double minus = CheckedSub(-b, s);
  const double t2 = CheckedDiv(minus, CheckedMul(2.0, a));
  return {Smaller(t1, t2), Larger(t1, t2), 0.0};
}

}  // namespace detail

// Where a camera ray meets a mirror: the point and the unit normal there, or, when the ray has
// no usable mirror point, the tracer's miss triple.
struct MirrorHit {
  bool found = false;
  TraceResult miss = kMirrorMiss;  // the tracer's result when !found
  Vector3 point;
  Vector3 normal;
};

// The ray from O reflected about the unit normal N at the mirror point P: the mirror image of
// P - O. It is not normalized: its length is |O - P|, which the parallel test of the plane sees.
inline Vector3 Reflected(Vector3 O, Vector3 P, Vector3 N) {
  const Vector3 V = Difference(O, P);
  const double twice = CheckedMul(2.0, Dot(N, V));
  return Difference(Scaled(N, twice), V);
}

namespace detail {
inline MirrorHit Found(Vector3 point, Vector3 normal) {
  return {true, kMirrorMiss, point, normal};
}
inline MirrorHit Missed(TraceResult miss) {
  return {false, miss, {}, {}};
}

// The common tail of the tracers: reflect at the hit and map the reflected ray onto the plane.
inline TraceResult ReflectOntoPlane(const MirrorHit& hit, const PlaneSurface& plane, Vector3 O) {
  if (!hit.found) return hit.miss;
  const Vector3 R = Reflected(O, hit.point, hit.normal);
  return MapToPlane(plane.point, plane.normal, hit.point, R);
}
}  // namespace detail

// Half-b form with the computed D . D, so D need not be a unit vector. Returns the smaller
// root even when it is negative: a ray from inside the sphere misses.
inline double SphereParameter(const SphereMirror& sphere, Vector3 O, Vector3 D) {
  const Vector3 L = Difference(O, sphere.centre);
  const double b = Dot(D, L);
  const double a = Dot(D, D);
  const double ll = Dot(L, L);
  const double c = CheckedSub(ll, CheckedMul(sphere.radius, sphere.radius));
  const double bb = CheckedMul(b, b);
  const double disc = CheckedSub(bb, CheckedMul(a, c));
  if (disc < 0.0) return kNoHit;
  const double s = CheckedSqrt(disc);
  const double t1 = CheckedDiv(CheckedAdd(-b, s), a);
  const double t2 = CheckedDiv(CheckedSub(-b, s), a);
  return detail::Smaller(t1, t2);
}

// Full quadratic in x and z; a vertical ray (a near zero) misses. The smaller root is returned
// even when it is negative.
inline double CylinderParameter(const CylinderMirror& cylinder, Vector3 O, Vector3 D) {
  const Vector3 L = Difference(O, cylinder.centre);  // L.y is not used
  const double dxx = CheckedMul(D.x, D.x);
  const double a = CheckedAdd(dxx, CheckedMul(D.z, D.z));
  const double lxdx = CheckedMul(L.x, D.x);
  const double b = CheckedMul(2.0, CheckedAdd(lxdx, CheckedMul(L.z, D.z)));
  const double lxx = CheckedMul(L.x, L.x);
  const double lxz = CheckedAdd(lxx, CheckedMul(L.z, L.z));
  const double c = CheckedSub(lxz, CheckedMul(cylinder.radius, cylinder.radius));
  const Vector3 roots = detail::QuadraticRoots(a, b, c);
  return roots == kNoRoots ? kNoHit : roots.x;
}

// (tNear, tFar, 0) along the ray, or kNoRoots. a is negative when the ray is steeper than the
// surface; the two roots then lie on different nappes.
inline Vector3 ConeParameters(const ConeMirror& cone, Vector3 O, Vector3 D) {
  const double k = cone.tangent;
  const Vector3 L = Difference(O, cone.apex);

  const double dxx = CheckedMul(D.x, D.x);
  const double dxz = CheckedAdd(dxx, CheckedMul(D.z, D.z));
  const double kkA = CheckedMul(k, k);
  const double a = CheckedSub(dxz, CheckedMul(kkA, CheckedMul(D.y, D.y)));

  const double lxdx = CheckedMul(L.x, D.x);
  const double ldxz = CheckedAdd(lxdx, CheckedMul(L.z, D.z));
  const double kkB = CheckedMul(k, k);
  const double kkly = CheckedMul(kkB, L.y);
  const double b = CheckedMul(2.0, CheckedSub(ldxz, CheckedMul(kkly, D.y)));

  const double lxx = CheckedMul(L.x, L.x);
  const double lxz = CheckedAdd(lxx, CheckedMul(L.z, L.z));
  const double kkC = CheckedMul(k, k);
  const double c = CheckedSub(lxz, CheckedMul(kkC, CheckedMul(L.y, L.y)));

  return detail::QuadraticRoots(a, b, c);
}

// The sphere hit with N = (P - C) / r, not normalized again; t = 0 is a hit. A zero radius
// faults (division) only for a ray that still meets the sphere.
inline MirrorHit SphereHit(const SphereMirror& sphere, Vector3 O, Vector3 D) {
  const double t = SphereParameter(sphere, O, D);
  if (t < 0.0) return detail::Missed(kMirrorMiss);
  const Vector3 P = detail::PointAt(O, D, t);
  const Vector3 N = Divided(Difference(P, sphere.centre), sphere.radius);
  return detail::Found(P, N);
}

// The cylinder hit with N = (P - C) / r and its y then set to 0.
inline MirrorHit CylinderHit(const CylinderMirror& cylinder, Vector3 O, Vector3 D) {
  const double t = CylinderParameter(cylinder, O, D);
  if (t < 0.0) return detail::Missed(kMirrorMiss);
  const Vector3 P = detail::PointAt(O, D, t);
  Vector3 N = Divided(Difference(P, cylinder.centre), cylinder.radius);
  N.y = 0.0;
  return detail::Found(P, N);
}

// The cone hit at the nearer root on the chosen nappe, else at the farther one: a ray that
// crosses the other nappe first reflects at its second crossing. The normal comes from
// d = P - S alone: on the surface it is the unit vector along (d.x, -k*k*d.y, d.z), pointing
// away from the axis. A point on the axis has no normal and misses.
inline MirrorHit ConeHit(const ConeMirror& cone, Vector3 O, Vector3 D) {
  const Vector3 roots = ConeParameters(cone, O, D);
  const double tNear = roots.x;
  const double tFar = roots.y;
  if (tNear < 0.0 && tFar < 0.0) return detail::Missed(kConeMiss);
  const Vector3 P1 = detail::PointAt(O, D, tNear);
  const Vector3 P2 = detail::PointAt(O, D, tFar);
  const double apexY = cone.apex.y;
  Vector3 P;
  if (cone.upper) {
    if (tNear >= 0.0 && P1.y >= apexY) {
      P = P1;
    } else if (tFar >= 0.0 && P2.y >= apexY) {
      P = P2;
    } else {
      return detail::Missed(kConeMiss);
    }
  } else {
    if (tNear >= 0.0 && P1.y <= apexY) {
      P = P1;
    } else if (tFar >= 0.0 && P2.y <= apexY) {
      P = P2;
    } else {
      return detail::Missed(kConeMiss);
    }
  }

  const Vector3 d = Difference(P, cone.apex);
  const double dxx = CheckedMul(d.x, d.x);
  const double e = CheckedAdd(dxx, CheckedMul(d.z, d.z));  // squared distance from the axis
  if (detail::NearZero(e)) return detail::Missed(kMirrorMiss);
  const double m = CheckedSqrt(CheckedDiv(CheckedMul(d.y, d.y), e));
  const double nx = CheckedMul(d.x, m);
  const double horizontal = CheckedSqrt(e);  // e >= 1e-7 here: cannot fault
  const double ny = d.y > 0.0 ? -horizontal : horizontal;
  const double nz = CheckedMul(d.z, m);
  return detail::Found(P, Normalized(MakeVector(nx, ny, nz)));
}

inline TraceResult TraceSphere(const SphereMirror& sphere, const PlaneSurface& plane, Vector3 O,
                               Vector3 D) {
  return detail::ReflectOntoPlane(SphereHit(sphere, O, D), plane, O);
}

inline TraceResult TraceCylinder(const CylinderMirror& cylinder, const PlaneSurface& plane,
                                 Vector3 O, Vector3 D) {
  return detail::ReflectOntoPlane(CylinderHit(cylinder, O, D), plane, O);
}

// Reads cone.upper: which nappe reflects.
inline TraceResult TraceCone(const ConeMirror& cone, const PlaneSurface& plane, Vector3 O,
                             Vector3 D) {
  return detail::ReflectOntoPlane(ConeHit(cone, O, D), plane, O);
}

}  // namespace lustrowidy
