// The layout's geometry on hand-worked setups, and the rule that every anamorphosis lies on the
// printable area above the legend.
#include <gtest/gtest.h>

#include <string>

#include "studio/print_renderer.h"
#include "studio/studio_scene.h"
#include "studio/units.h"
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
  EXPECT_EQ(plan.drawHeight, static_cast<int>(std::lround((277 - 20) * perMm)));  // legend 20 mm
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

// The share of the eye's view where the mirror reflects the printable area (above the legend)
// that the picture's rectangle covers, from view points `step` view pixels apart over three times
// the view each way.
double CoveredShare(const PrintPlan& plan, double step) {
  long shown = 0;
  long covered = 0;
  const PixelRect& rect = plan.pictureRect;
  for (double row = -plan.height + step / 2; row < 2.0 * plan.height; row += step) {
    for (double column = -plan.width + step / 2; column < 2.0 * plan.width; column += step) {
      const PrintPoint p = TraceViewPoint(plan, column, row);
      if (!p.valid || p.x < 0.0 || p.y < 0.0 || p.x >= plan.width || p.y >= plan.drawHeight) {
        continue;
      }
      ++shown;
      covered += column >= rect.x && column < rect.x + rect.width && row >= rect.y &&
                         row < rect.y + rect.height
                     ? 1
                     : 0;
    }
  }
  return static_cast<double>(covered) / static_cast<double>(std::max(1L, shown));
}

TEST(LayoutTest, FillCoversAllTheMirrorShowsOfTheSheetAndFitDoesNot) {
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    PrintSetup setup = SmallSetup(kind, 24);
    const double fit = CoveredShare(PlanPrint(setup, 400, 300), 1.0);
    setup.fitting = Fitting::Fill;
    const double fill = CoveredShare(PlanPrint(setup, 400, 300), 1.0);
    EXPECT_GE(fill, 0.99);
    EXPECT_LE(fit, 0.9);
  }
}

TEST(LayoutTest, TheWidthTheSummaryGivesMakesTheSamePrint) {
  for (const StudioMirror kind : kEveryMirror) {
    for (const Fitting fitting : {Fitting::Fit, Fitting::Fill}) {
      SCOPED_TRACE(std::string(StudioMirrorName(kind)) +
                   (fitting == Fitting::Fit ? " fit" : " fill"));
      PrintSetup setup = SmallSetup(kind);
      setup.fitting = fitting;
      const PrintPlan chosen = PlanPrint(setup, 400, 300);
      setup.pictureWidthMm = std::stod(MmText(chosen.layout.pictureWidthMm));
      const PrintPlan fixed = PlanPrint(setup, 400, 300);
      EXPECT_EQ(fixed.texts.camera, chosen.texts.camera);
      EXPECT_EQ(fixed.texts.plane, chosen.texts.plane);
      EXPECT_EQ(fixed.pictureRect.x, chosen.pictureRect.x);
      EXPECT_EQ(fixed.pictureRect.y, chosen.pictureRect.y);
      EXPECT_EQ(fixed.pictureRect.width, chosen.pictureRect.width);
      EXPECT_EQ(fixed.pictureRect.height, chosen.pictureRect.height);
      // A smaller picture keeps the mirror where it stood, and shows as wide as asked.
      setup.pictureWidthMm = 0.8 * chosen.layout.pictureWidthMm;
      const PrintPlan smaller = PlanPrint(setup, 400, 300);
      EXPECT_NEAR(smaller.layout.pictureWidthMm, *setup.pictureWidthMm, 1e-9);
      EXPECT_EQ(smaller.layout.orientation, chosen.layout.orientation);
      EXPECT_NEAR(smaller.layout.mirrorCentreMm.x, chosen.layout.mirrorCentreMm.x, 1e-9);
      EXPECT_NEAR(smaller.layout.mirrorCentreMm.y, chosen.layout.mirrorCentreMm.y, 1e-9);
      EXPECT_NEAR(smaller.layout.picture.width, 0.8 * chosen.layout.picture.width,
                  1e-9 * chosen.layout.picture.width);
    }
  }
}

TEST(LayoutTest, PictureWidthIsItsAngleAcrossInMillimetresAtTheAxis) {
  // The default ball seen from (0, 300, -400): the picture's middle row of view pixels spans
  // an angle; at the eye's distance to where that row's middle ray crosses the axis it is as
  // wide as the layout says, to within the rectangle's rounding to whole pixels.
  const PrintPlan plan = PlanPrint(SmallSetup(StudioMirror::Sphere, 300), 400, 300);
  const PixelRect& rect = plan.pictureRect;
  const double row = rect.y + rect.height / 2.0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, xm = 0, ym = 0;
  ViewToCamera(plan, rect.x, row, x0, y0);
  ViewToCamera(plan, rect.x + rect.width, row, x1, y1);
  ViewToCamera(plan, rect.x + rect.width / 2.0, row, xm, ym);
  const Vector3 left = EyeRayDirection(plan.geometry, x0, y0);
  const Vector3 right = EyeRayDirection(plan.geometry, x1, y1);
  const double angle = std::acos(Dot(left, right) / std::sqrt(Dot(left, left) * Dot(right, right)));
  // The middle ray from the eye (0, 300, -400) crosses the axis x = z = 0 where z = 0.
  const Vector3 middle = EyeRayDirection(plan.geometry, xm, ym);
  ASSERT_GT(middle.z, 0.0);
  const double distance = 400.0 / middle.z * std::sqrt(Dot(middle, middle));
  const double width = 2.0 * distance * std::tan(angle / 2.0);
  EXPECT_NEAR(width, plan.layout.pictureWidthMm, plan.layout.pictureWidthMm * 2.0 / rect.width);
}

}  // namespace
}  // namespace lustrowidy
