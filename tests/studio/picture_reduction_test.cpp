// How far the print command may shrink the picture before rendering the print.
#include "studio/picture_reduction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lustrowidy {
namespace {

PrintPlan PlanFor(const char* mirror, int width, int height, double dpi = 300.0) {
  PrintSetup setup = DefaultSetup(*StudioMirrorNamed(mirror));
  setup.dpi = dpi;
  return PlanPrint(setup, width, height);
}

// The map's largest stretch at picture point (x, y), in raster pixels per picture pixel, from
// two small steps.
double LocalScale(const PrintPlan& plan, double x, double y) {
  const double h = plan.pictureWidth * 1e-4;
  const PrintPoint p = TracePicturePoint(plan, x, y);
  const PrintPoint px = TracePicturePoint(plan, x + h, y);
  const PrintPoint py = TracePicturePoint(plan, x, y + h);
  const double ax = (px.x - p.x) / h, ay = (px.y - p.y) / h;
  const double bx = (py.x - p.x) / h, by = (py.y - p.y) / h;
  const double e = (ax * ax + ay * ay + bx * bx + by * by) / 2.0;
  const double d = ax * by - ay * bx;
  return std::sqrt(e + std::sqrt(std::max(0.0, e * e - d * d)));
}

TEST(PictureReduction, APictureShownLargeIsNotShrunk) {
  // A4 at 300 dpi stretches a 12-megapixel picture to 1 to 4 raster pixels a picture pixel
  // round the mirror: every pixel counts.
  for (const char* mirror : {"sphere", "cylinder", "cone-a", "cone-v"}) {
    EXPECT_EQ(PictureReduction(PlanFor(mirror, 4000, 3000)), 1.0) << mirror;
  }
}

TEST(PictureReduction, APictureShownSmallShrinksInProportion) {
  // The apex-up cone seen from above shows its apex inside the picture, where the map stretches
  // without bound over a ring of the print: it is never shrunk.
  EXPECT_EQ(PictureReduction(PlanFor("cone-a", 80000, 60000)), 1.0);
  for (const char* mirror : {"sphere", "cylinder", "cone-v"}) {
    SCOPED_TRACE(mirror);
    // Ten times the pixels a side on the same print: each is a tenth as large there.
    const PrintPlan plan = PlanFor(mirror, 40000, 30000);
    const double factor = PictureReduction(plan);
    EXPECT_GT(factor, 1.0);
    EXPECT_NEAR(PictureReduction(PlanFor(mirror, 80000, 60000)), 2.0 * factor, 1e-6 * factor);
    // Where the picture is shown, a shrunk pixel spans at most kReducedPixelSpan raster pixels
    // (a point well inside the picture, off any cone's apex).
    for (const auto& [u, v] : {std::pair{0.5, 0.95}, std::pair{0.1, 0.5}, std::pair{0.9, 0.1}}) {
      const double scale = LocalScale(plan, u * plan.pictureWidth, v * plan.pictureHeight);
      EXPECT_LE(factor * scale, kReducedPixelSpan * 1.02) << u << ", " << v;
    }
  }
}

}  // namespace
}  // namespace lustrowidy
