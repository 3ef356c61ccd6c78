// The mirror solvers and tracers: hand-worked rays, the miss triples, the faults of a zero
// radius, and seeded property loops over random rays for each shape.
#include "geometry/mirrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "fault_matchers.h"
#include "test_seed.h"

namespace lustrowidy {
namespace {

// h is the y and z size of a unit vector at 45 degrees, so {0, -h, h} below is a unit ray heading
// down and forward in the y-z plane; r2 is the matching distance, since 2h = r2.
const double h = 1 / std::sqrt(2.0);
const double r2 = std::sqrt(2.0);
// The plane y = 0 with its normal pointing down; every tracer call in this file maps onto it, so a
// reflected ray must head towards negative y to land.
const PlaneSurface kFloor{{0, 0, 0}, {0, -1, 0}};

double Length(Vector3 v) {
  return std::sqrt(Dot(v, v));
}

// The tolerance bounds the straight-line distance between the two vectors, not each component on
// its own.
void ExpectNear(Vector3 expected, Vector3 actual, double tolerance = 1e-12) {
  const double error = Length(Difference(expected, actual));
  EXPECT_LE(error, tolerance) << "expected " << expected << ", got " << actual;
}

// The solvers return ray parameters, the distance along D when D is a unit vector; SphereParameter
// and CylinderParameter give one number or kNoHit, while ConeParameters gives both roots in
// increasing order or kNoRoots.
TEST(MirrorSolvers, HandWorkedParameters) {
  const SphereMirror sphere{{0, 0, 0}, 2};
  // The ray from (0, 4, -4) points straight at the centre, 4√2 away, so it meets the radius-2
  // surface at 4√2 - 2.
  EXPECT_NEAR(4 * r2 - 2, SphereParameter(sphere, {0, 4, -4}, {0, -h, h}), 1e-12);
  EXPECT_EQ(4.0, SphereParameter(sphere, {0, 2, -4}, {0, 0, 1}));  // tangent: disc = 0 hits
  EXPECT_EQ(-2.0, SphereParameter(sphere, {0, 0, 0}, {0, 0, 1}));  // from inside: -|r|
  // A negative radius gives the same root as its absolute value.
  EXPECT_EQ(-2.0, SphereParameter({{0, 0, 0}, -2}, {0, 0, 0}, {1, 0, 0}));
  // This ray passes 3 from the centre, beyond the radius of 2.
  EXPECT_EQ(kNoHit, SphereParameter(sphere, {0, 3, -4}, {0, 0, 1}));

  const CylinderMirror cylinder{{0, 7, 0}, 2};
  // Against the vertical axis only x and z count: z goes from -4 to -2 after 2√2, whatever the
  // centre's y of 7.
  EXPECT_NEAR(2 * r2, CylinderParameter(cylinder, {0, 4, -4}, {0, -h, h}), 1e-12);
  EXPECT_EQ(kNoHit, CylinderParameter(cylinder, {0, 4, -4}, {0, -1, 0}));  // vertical ray
  EXPECT_EQ(kNoHit, CylinderParameter(cylinder, {0, 4, 0}, {0, -1, 0}));   // even on the axis
  // x = 3 keeps the ray outside the radius of 2 for its whole length.
  EXPECT_EQ(kNoHit, CylinderParameter(cylinder, {3, 0, -4}, {0, 0, 1}));

  const ConeMirror cone{{0, 4, 0}, 1, false};
  // The surface is x² + z² = (y - 4)² for a tangent of 1; along z at y = 2 that means z = ±2,
  // reached at t = 2 and t = 6.
  EXPECT_EQ((Vector3{2, 6, 0}), ConeParameters(cone, {0, 2, -4}, {0, 0, 1}));
  // Straight down the line x = 0, z = -1, the surface needs (y - 4)² = 1, so y = 5 at t = 5 and y
  // = 3 at t = 7.
  EXPECT_EQ((Vector3{5, 7, 0}), ConeParameters(cone, {0, 10, -1}, {0, -1, 0}));
  EXPECT_EQ((Vector3{4, 4, 0}), ConeParameters(cone, {0, 4, -4}, {0, 0, 1}));  // through apex
  EXPECT_EQ(kNoRoots, ConeParameters(cone, {0, 4, -4}, {0, -h, h}));           // along a generator
  EXPECT_EQ(kNoRoots, ConeParameters(cone, {10, 4, -4}, {0, 0, 1}));           // beside the cone
  // A negative tangent on the upper nappe gives the same roots, since only its square enters the
  // equation and the nappe does not filter them here.
  EXPECT_EQ((Vector3{2, 6, 0}), ConeParameters({{0, 4, 0}, -1, true}, {0, 2, -4}, {0, 0, 1}));
}

using HitFunction = std::function<MirrorHit(Vector3 O, Vector3 D)>;

HitFunction SphereAt(SphereMirror mirror) {
  // Each wrapper keeps its own copy of the mirror, so the rows below can hold one callable per
  // shape.
  return [mirror](Vector3 O, Vector3 D) { return SphereHit(mirror, O, D); };
}
HitFunction CylinderAt(CylinderMirror mirror) {
  return [mirror](Vector3 O, Vector3 D) { return CylinderHit(mirror, O, D); };
}
HitFunction ConeAt(ConeMirror mirror) {
  return [mirror](Vector3 O, Vector3 D) { return ConeHit(mirror, O, D); };
}

// Reflected mirrors the incoming vector P - O in the normal and keeps its length: head-on at the
// sphere, P - O = (0, √2 - 4, 4 - √2), its dot with (0, h, -h) is 2 - 4√2, and subtracting twice
// that along the normal returns O - P.
TEST(MirrorHits, HandWorkedReflections) {
  const struct {
    const char* name;
    // From (0, 10, -1) straight down the roots lie at y = 5 and y = 3 about the apex at y = 4; the
    // rows expect the lower nappe to take the farther one at t = 7.
    HitFunction hit;
    Vector3 O, D, point, normal, reflected;
  } rows[] = {
      {"sphere head-on: sent back along itself",
       SphereAt({{0, 0, 0}, 2}),
       {0, 4, -4},
       {0, -h, h},
       {0, r2, -r2},
       {0, h, -h},
       {0, 4 - r2, r2 - 4}},
      {"sphere, tangent ray",
       SphereAt({{0, 0, 0}, 2}),
       {0, 2, -4},
       {0, 0, 1},
       {0, 2, 0},
       {0, 1, 0},
       {0, 0, 4}},
      {"cylinder",
       CylinderAt({{0, 7, 0}, 2}),
       {0, 4, -4},
       {0, -h, h},
       {0, 2, -2},
       {0, 0, -1},
       {0, -2, -2}},
      {"cylinder, other wy and negative radius",
       CylinderAt({{0, -3, 0}, -2}),
       {0, 4, -4},
       {0, -h, h},
       {0, 2, -2},
       {0, 0, 1},
       {0, -2, -2}},
      {"cone below the apex reflects up",
       ConeAt({{0, 4, 0}, 1, false}),
       {0, 2, -4},
       {0, 0, 1},
       {0, 2, -2},
       {0, h, -h},
       {0, 2, 0}},
      {"cone above the apex reflects down",
       ConeAt({{0, 0, 0}, 1, true}),
       {0, 2, -4},
       {0, 0, 1},
       {0, 2, -2},
       {0, -h, -h},
       {0, -2, 0}},
      {"lower nappe passes over the nearer root",
       ConeAt({{0, 4, 0}, 1, false}),
       {0, 10, -1},
       {0, -1, 0},
       {0, 3, -1},
       {0, h, -h},
       {0, 0, -7}},
      {"upper nappe takes the nearer root",
       ConeAt({{0, 4, 0}, 1, true}),
       {0, 10, -1},
       {0, -1, 0},
       {0, 5, -1},
       {0, -h, -h},
       {0, 0, 5}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const MirrorHit hit = row.hit(row.O, row.D);
    // ASSERT leaves the whole test, so a row that misses never reaches the comparisons of its
    // absent hit.
    ASSERT_TRUE(hit.found);
    ExpectNear(row.point, hit.point);
    ExpectNear(row.normal, hit.normal);
    ExpectNear(row.reflected, Reflected(row.O, hit.point, hit.normal));
  }
}

// The three miss results separate the failures: a sphere or cylinder that is missed, or hit only
// behind the origin, gives kMirrorMiss; a cone ray whose roots fall off the chosen nappe or do not
// exist gives kConeMiss; a hit whose reflection never reaches the plane gives kPlaneMiss.
TEST(MirrorTracers, MissTriples) {
  using Tracer = std::function<TraceResult()>;
  const Vector3 ahead{0, 0, 1};
  const struct {
    const char* name;
    Tracer trace;
    TraceResult expected;
  } rows[] = {
      {"sphere missed",
       [&] {
         return TraceSphere({{0, 0, 0}, 2}, kFloor, {0, 3, -4}, ahead);
       },
       kMirrorMiss},
      {"sphere seen from inside",
       [&] {
         // From the centre the only root is -2, behind the origin, which counts as a miss.
         return TraceSphere({{0, 0, 0}, 2}, kFloor, {0, 0, 0}, ahead);
       },
       kMirrorMiss},
      {"cylinder, vertical ray",
       [&] {
         return TraceCylinder({{0, 0, 0}, 2}, kFloor, {0, 4, -4}, {0, -1, 0});
       },
       kMirrorMiss},
      {"cylinder missed",
       [&] {
         return TraceCylinder({{0, 0, 0}, 2}, kFloor, {3, 4, -4}, ahead);
       },
       kMirrorMiss},
      {"cylinder behind the camera",
       [&] {
         return TraceCylinder({{0, 0, 0}, 2}, kFloor, {0, 4, 4}, ahead);
       },
       kMirrorMiss},
      {"upper nappe, both points below the apex",
       [&] {
         // Both roots are at y = 2, below the apex at y = 4, so the upper nappe has nothing to
         // take.
         return TraceCone({{0, 4, 0}, 1, true}, kFloor, {0, 2, -4}, ahead);
       },
       kConeMiss},
      {"cone behind the camera",
       [&] {
         return TraceCone({{0, 4, 0}, 1, false}, kFloor, {0, 2, 4}, ahead);
       },
       kConeMiss},
      {"ray along a generator",
       [&] {
         return TraceCone({{0, 4, 0}, 1, false}, kFloor, {0, 4, -4}, {0, -h, h});
       },
       kConeMiss},
      {"ray beside the double cone",
       [&] {
         return TraceCone({{0, 4, 0}, 1, false}, kFloor, {10, 4, -4}, ahead);
       },
       kConeMiss},
      {"ray through the apex, lower nappe",
       [&] {
         // A ray through the apex is a double root there, and either nappe reports it as a mirror
         // miss rather than a cone miss.
         return TraceCone({{0, 4, 0}, 1, false}, kFloor, {0, 4, -4}, ahead);
       },
       kMirrorMiss},
      {"ray through the apex, upper nappe",
       [&] {
         return TraceCone({{0, 4, 0}, 1, true}, kFloor, {0, 4, -4}, ahead);
       },
       kMirrorMiss},
      {"zero tangent: the cone shrinks to its axis",
       [&] {
         return TraceCone({{0, 4, 0}, 0, false}, kFloor, {1, 2, -4}, ahead);
       },
       kConeMiss},
      {"cone hit, reflected ray misses the plane (straight up)",
       [&] {
         // The hit at (0, 2, -2) reflects to (0, 2, 0), straight up and away from the floor below
         // it.
         return TraceCone({{0, 4, 0}, 1, false}, kFloor, {0, 2, -4}, ahead);
       },
       kPlaneMiss},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, row.trace());
  }
}

TEST(MirrorTracers, ZeroRadiusFaultsOnlyForRaysThatStillHit) {
  const SphereMirror sphere{{0, 0, 0}, 0};
  // Half a unit off the axis the ray misses the point-sized sphere cleanly.
  EXPECT_EQ(kMirrorMiss, TraceSphere(sphere, kFloor, {0.5, 0, -4}, {0, 0, 1}));
  // Through the centre the ray still finds a hit on the zero-radius sphere, and tracing it then
  // faults instead of returning a miss.
  EXPECT_FAULT(FaultKind::InvalidOperation, TraceSphere(sphere, kFloor, {0, 0, -4}, {0, 0, 1}));
  const CylinderMirror cylinder{{0, 0, 0}, 0};
  EXPECT_EQ(kMirrorMiss, TraceCylinder(cylinder, kFloor, {0.5, 3, -4}, {0, 0, 1}));
  // The ray is slanted because a vertical one would be a mirror miss; this one crosses the axis at
  // z = 0.
  EXPECT_FAULT(FaultKind::InvalidOperation,
               TraceCylinder(cylinder, kFloor, {0, 3, -4}, {0, -0.6, 0.8}));
  // A z-parallel plane normal faults in the mapping once the reflected ray reaches the plane.
  const PlaneSurface wall{{0, 0, 10}, {0, 0, 1}};
  EXPECT_FAULT(FaultKind::InvalidOperation,
               TraceSphere({{0, 0, 0}, 2}, wall, {0, 2, -4}, {0, 0, 1}));
  // Head-on, the reflection (0, 4 - √2, √2 - 4) heads to negative z, away from the wall at z = 10,
  // so the mapping reports a miss before it can fault.
  EXPECT_EQ(kPlaneMiss, TraceSphere({{0, 0, 0}, 2}, wall, {0, 4, -4}, {0, -h, h}));
}

// Property loops: random rays aimed near a random mirror. Every hit must lie on the surface,
// carry a unit normal along the surface's gradient, and reflect by the law of reflection (the
// same angle with the normal, in the plane of the incoming ray and the normal); the tracer's
// result must be the mapping of that reflected ray.

struct Random {
  explicit Random(std::uint64_t seed) : engine(seed) {}
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(engine);
  }
  // Each sign comes with equal chance.
  double Sign() { return Uniform(0, 1) < 0.5 ? -1.0 : 1.0; }
  // Uniform in the cube of side 2 * half centred on the origin.
  Vector3 InBox(double half) {
    return {Uniform(-half, half), Uniform(-half, half), Uniform(-half, half)};
  }
  std::mt19937_64 engine;
};

// The floor of 1 makes the tolerances absolute for short vectors and relative for long ones.
double Scale(Vector3 v) {
  return std::max(1.0, Length(v));
}

// Checks one hit; gradient is the surface's outward gradient at the hit point.
void CheckReflection(Vector3 O, Vector3 D, const MirrorHit& hit, Vector3 gradient) {
  const Vector3 N = hit.normal;
  EXPECT_NEAR(1.0, Length(N), 1e-10) << "normal " << N;
  // A cross product near zero only shows the two are parallel, so a normal pointing either way
  // along the gradient passes.
  EXPECT_LE(Length(Cross(N, Normalized(gradient))), 1e-9)
      << "normal " << N << " gradient " << gradient;
  const Vector3 incoming = Difference(hit.point, O);
  EXPECT_GE(Dot(incoming, D), 0.0) << "the hit lies behind the ray origin";
  const Vector3 R = Reflected(O, hit.point, N);
  const double tolerance = 1e-9 * Scale(incoming);
  EXPECT_NEAR(Length(incoming), Length(R), tolerance);
  EXPECT_NEAR(-Dot(incoming, N), Dot(R, N), tolerance);  // equal angles with the normal
  // The triple product grows with the square of the incoming length, since N is a unit vector and
  // R keeps that length, so the tolerance is scaled a second time.
  EXPECT_NEAR(0.0, Dot(Cross(incoming, N), R), tolerance * Scale(incoming));  // coplanar
}

constexpr int kRays = 20000;

TEST(MirrorProperties, SphereReflectsByTheLaw) {
  const testing::TestSeed seed(20240611);
  Random random(seed.value());
  int hits = 0;
  // Stopping at the first failure keeps a broken solver from reporting thousands of messages.
  for (int k = 0; k < kRays && !HasFailure(); ++k) {
    const SphereMirror sphere{random.InBox(3), random.Uniform(0.5, 3) * random.Sign()};
    const double r = std::fabs(sphere.radius);
    // The origin lies at least r + 0.1 from the centre, so it is always outside the sphere.
    const Vector3 O =
        Sum(sphere.centre, Scaled(Normalized(random.InBox(1)), random.Uniform(r + 0.1, 20)));
    // Aim points fill a cube reaching 1.2 r from the centre, so its corners send some rays past
    // the surface and the miss path is exercised too.
    const Vector3 D = Normalized(Difference(Sum(sphere.centre, random.InBox(r * 1.2)), O));
    const MirrorHit hit = SphereHit(sphere, O, D);
    if (!hit.found) {
      EXPECT_EQ(kMirrorMiss, TraceSphere(sphere, kFloor, O, D));
      continue;
    }
    ++hits;
    const Vector3 radial = Difference(hit.point, sphere.centre);
    EXPECT_NEAR(r, Length(radial), 1e-9 * Scale(radial)) << "point " << hit.point;
    CheckReflection(O, D, hit, radial);
    // Exact equality means the tracer must do the same arithmetic as mapping the reflected ray
    // from the hit point.
    EXPECT_EQ(
        MapToPlane(kFloor.point, kFloor.normal, hit.point, Reflected(O, hit.point, hit.normal)),
        TraceSphere(sphere, kFloor, O, D));
  }
  // Over a quarter of the rays, more than 5000, must hit, so the checks above cannot pass by being
  // skipped.
  EXPECT_GT(hits, kRays / 4);
}

TEST(MirrorProperties, CylinderReflectsByTheLaw) {
  const testing::TestSeed seed(20240611);
  Random random(seed.value());
  int hits = 0;
  for (int k = 0; k < kRays && !HasFailure(); ++k) {
    const CylinderMirror cylinder{random.InBox(3), random.Uniform(0.5, 3) * random.Sign()};
    const double r = std::fabs(cylinder.radius);
    const double angle = random.Uniform(0, 6.283185307179586);
    const double distance = random.Uniform(r + 0.1, 20);
    // The origin sits at a horizontal distance of at least r + 0.1 from the axis, outside the
    // cylinder at any height.
    const Vector3 O{cylinder.centre.x + distance * std::cos(angle), random.Uniform(-10, 10),
                    cylinder.centre.z + distance * std::sin(angle)};
    const Vector3 aim{cylinder.centre.x + random.Uniform(-1.2, 1.2) * r, random.Uniform(-10, 10),
                      cylinder.centre.z + random.Uniform(-1.2, 1.2) * r};
    const Vector3 D = Normalized(Difference(aim, O));
    // The stated root formula loses precision for nearly vertical rays; keep to sound ones.
    if (D.x * D.x + D.z * D.z < 0.05) continue;
    const MirrorHit hit = CylinderHit(cylinder, O, D);
    if (!hit.found) {
      EXPECT_EQ(kMirrorMiss, TraceCylinder(cylinder, kFloor, O, D));
      continue;
    }
    ++hits;
    Vector3 radial = Difference(hit.point, cylinder.centre);
    // Dropping y leaves the gradient of (x - cx)² + (z - cz)², which has no vertical part.
    radial.y = 0;
    EXPECT_NEAR(r, Length(radial), 1e-9 * Scale(radial)) << "point " << hit.point;
    EXPECT_EQ(0.0, hit.normal.y);
    CheckReflection(O, D, hit, radial);
    EXPECT_EQ(
        MapToPlane(kFloor.point, kFloor.normal, hit.point, Reflected(O, hit.point, hit.normal)),
        TraceCylinder(cylinder, kFloor, O, D));
  }
  EXPECT_GT(hits, kRays / 4);
}

TEST(MirrorProperties, ConeReflectsByTheLawOnTheChosenNappe) {
  const testing::TestSeed seed(20240611);
  Random random(seed.value());
  int hits = 0;
  for (int k = 0; k < kRays && !HasFailure(); ++k) {
    const ConeMirror cone{random.InBox(3), random.Uniform(0.2, 2) * random.Sign(),
                          random.Sign() > 0};
    // The origin may land inside the double cone as well as outside it.
    const Vector3 O = Sum(cone.apex, random.InBox(15));
    const double height = random.Uniform(0.3, 5) * (cone.upper ? 1 : -1);
    // The aim reaches 1.2 times the cone's horizontal radius at that height, so rays land on both
    // sides of the surface.
    const double reach = std::fabs(cone.tangent * height) * 1.2;
    const Vector3 aim =
        Sum(cone.apex, {random.Uniform(-reach, reach), height, random.Uniform(-reach, reach)});
    const Vector3 D = Normalized(Difference(aim, O));
    // The stated root formula loses precision for rays nearly parallel to a generator line.
    const double kk = cone.tangent * cone.tangent;
    // The left side is the leading coefficient of the ray's quadratic, which is zero for rays
    // parallel to a generator.
    if (std::fabs(D.x * D.x + D.z * D.z - kk * D.y * D.y) < 0.05) continue;
    const MirrorHit hit = ConeHit(cone, O, D);
    if (!hit.found) {
      const TraceResult miss = TraceCone(cone, kFloor, O, D);
      // A cone ray without a usable hit may end either way, as the miss rows above show for apex
      // rays.
      EXPECT_TRUE(miss == kConeMiss || miss == kMirrorMiss) << miss;
      continue;
    }
    const Vector3 d = Difference(hit.point, cone.apex);
    // Near the apex the two roots nearly coincide and lose precision; judge the rest.
    if (Length(d) < 0.1) continue;
    ++hits;
    const double horizontal = d.x * d.x + d.z * d.z;
    // On the surface x² + z² = k² y² measured from the apex.
    EXPECT_NEAR(kk * d.y * d.y, horizontal, 1e-9 * std::max(1.0, horizontal))
        << "point " << hit.point;
    EXPECT_TRUE(cone.upper ? d.y >= 0 : d.y <= 0) << "point " << hit.point << " on the other nappe";
    // The gradient of x² + z² - k² y², halved.
    CheckReflection(O, D, hit, {d.x, -kk * d.y, d.z});
    EXPECT_EQ(
        MapToPlane(kFloor.point, kFloor.normal, hit.point, Reflected(O, hit.point, hit.normal)),
        TraceCone(cone, kFloor, O, D));
  }
  EXPECT_GT(hits, kRays / 4);
}

}  // namespace
}  // namespace lustrowidy
