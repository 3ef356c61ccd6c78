// The layout's geometry on hand-worked setups, and the rule that every anamorphosis lies on the
// printable area above the legend.
#include <gtest/gtest.h>

#include "studio/print_renderer.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

TEST(LayoutTest, RasterMirrorAndFootprintInPixels) {
  // A cylinder 50 mm across placed by hand on A4 portrait at 100 dpi, margins 10 mm: the
  // raster is 190 x 277 mm, the mirror's centre (105, 70) mm from the sheet's corner lies at
  // (95, 60) mm of the raster, the footprint's radius is 25 mm.
  PrintSetup setup = DefaultSetup(StudioMirror::Cylinder);
  setup.dpi = 100;
  setup.sheet.orientation = Orientation::Portrait;
  setup.mirrorCentreMm = PointMm{105, 70};
  const PrintPlan plan = PlanPrint(setup, 400, 300);
  const double perMm = 100 / 25.4;
  EXPECT_EQ(plan.width, 748);    // 190 mm = 748.03 pixels
  EXPECT_EQ(plan.height, 1091);  // 277 mm = 1090.55 pixels
  EXPECT_NEAR(plan.centreX, 95 * perMm, 1e-3);
  EXPECT_NEAR(plan.centreY, 60 * perMm, 1e-3);
  EXPECT_NEAR(plan.footprintRadius, 25 * perMm, 1e-3);
  EXPECT_EQ(plan.drawHeight, static_cast<int>(std::lround((277 - 12) * perMm)));
  // The eye stands in front of the mirror's axis: the picture is centred across the view.
  EXPECT_NEAR(plan.pictureRect.x + plan.pictureRect.width / 2.0, plan.width / 2, 1.0);
}

TEST(LayoutTest, FootprintOfEachMirrorAsSeenFromAbove) {
  const struct {
    StudioMirror kind;
    double diameter;
    double centreHeight;
    double radius;
  } cases[] = {{StudioMirror::Sphere, 60, 30, 30},
               {StudioMirror::Sphere, 60, 10, std::sqrt(800.0)},  // a dome sunk into the sheet
               {StudioMirror::Cylinder, 50, 0, 25},
               {StudioMirror::ConeApexUp, 60, 0, 30},
               {StudioMirror::ConeApexDown, 64, 0, 32}};
  for (const auto& row : cases) {
    SCOPED_TRACE(StudioMirrorName(row.kind));
    PrintSetup setup = SmallSetup(row.kind, 72);
    setup.mirror.diameterMm = row.diameter;
    if (row.kind == StudioMirror::Sphere) setup.mirror.centreHeightMm = row.centreHeight;
    const PrintPlan plan = PlanPrint(setup, 400, 300);
    EXPECT_NEAR(plan.footprintRadius, row.radius * 72 / 25.4, 1e-3);
  }
}

TEST(LayoutTest, AnamorphosisLiesOnThePrintableAreaAboveTheLegend) {
  const Bitmap picture = SmoothPicture(160, 120);
  for (const StudioMirror kind : kEveryMirror) {
    for (const Fitting fitting : {Fitting::Fit, Fitting::Fill}) {
      SCOPED_TRACE(std::string(StudioMirrorName(kind)) +
                   (fitting == Fitting::Fit ? " fit" : " fill"));
      PrintSetup setup = SmallSetup(kind);
      setup.fitting = fitting;
      const PrintPlan plan = PlanPrint(setup, picture.width(), picture.height());
      BitmapSink sink(plan.width, plan.height);
      RenderPrint(plan, picture, sink);
      const int gap = fitting == Fitting::Fit ? 2 : 0;  // 2 mm kept free by "fit": 3 pixels
      int shown = 0;
      for (int y = 0; y < plan.height; ++y) {
        for (int x = 0; x < plan.width; ++x) {
          if (sink.paper(x, y)) continue;
          ++shown;
          ASSERT_TRUE(x >= gap && x < plan.width - gap && y >= gap && y < plan.drawHeight - gap)
              << "(" << x << ", " << y << ")";
        }
      }
      EXPECT_GT(shown, plan.width * plan.height / 20) << "a print, not a speck";
    }
  }
}

}  // namespace
}  // namespace lustrowidy
