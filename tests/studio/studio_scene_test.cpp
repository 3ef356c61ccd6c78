// The real mirror's finite heights: a ray that meets the classic (unbounded) shape above the
// tube's or the cone's top, or below the apex-down cone's apex, passes by the mirror.
#include "studio/studio_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

TEST(StudioSceneTest, RaysMeetTheMirrorOnlyBetweenItsHeights) {
  // The defaults' mirrors, seen from (0, 300, -400); each target is a point of the classic
  // shape's front (radius r at height y), just inside or just outside the real mirror.
  const struct {
    const char* name;
    StudioMirror kind;
    double y;
    double r;
    bool found;
  } cases[] = {
      {"tube below its top", StudioMirror::Cylinder, 99, 25, true},
      {"tube above its top (100 mm)", StudioMirror::Cylinder, 101, 25, false},
      {"apex-up cone near its apex", StudioMirror::ConeApexUp, 59, 0.5, true},
      // The apex-down cone: apex 30 mm up, 80 mm high, radius (y - 30) * 0.375.
      {"apex-down cone below its rim", StudioMirror::ConeApexDown, 109, 29.625, true},
      {"apex-down cone above its rim (110 mm)", StudioMirror::ConeApexDown, 111, 30.375, false},
      {"ball, anywhere above the sheet", StudioMirror::Sphere, 59, std::sqrt(59.0), true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const Vector3 eye = MakeVector(0, 300, -400);
    const StudioGeometry geometry =
        MakeGeometry(DefaultSetup(row.kind).mirror, eye, MakeVector(0, 50, 0));
    const MirrorHit hit = MirrorHitOf(geometry, Difference(MakeVector(0, row.y, -row.r), eye));
    EXPECT_EQ(hit.found, row.found);
    if (row.found) {
      EXPECT_NEAR(hit.point.y, row.y, 1e-6);
    }
  }
}

}  // namespace
}  // namespace lustrowidy
