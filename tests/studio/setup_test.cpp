// Setups that cannot work are refused with a message that says what to change, before any
// layout or raster exists.
#include <gtest/gtest.h>

#include <functional>

#include "studio/print_plan.h"
#include "studio/studio_error.h"
#include "studio/units.h"

namespace lustrowidy {
namespace {

std::string Refusal(const PrintSetup& setup) {
  try {
    PlanPrint(setup, 400, 300);
  } catch (const StudioError& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(SetupTest, EachBadSetupSaysWhatToChange) {
  const struct {
    const char* name;
    StudioMirror kind;
    std::function<void(PrintSetup&)> change;
    const char* message;
  } cases[] = {
      {"zero diameter", StudioMirror::Cylinder, [](PrintSetup& s) { s.mirror.diameterMm = 0; },
       "--diameter must lie between 0.1 mm and 100 m (the mirror's diameter), not 0 mm"},
      {"negative height", StudioMirror::ConeApexUp, [](PrintSetup& s) { s.mirror.heightMm = -5; },
       "--height must lie between 0.1 mm and 100 m (the mirror's height), not -5 mm"},
      {"ball sunk below", StudioMirror::Sphere, [](PrintSetup& s) { s.mirror.centreHeightMm = -1; },
       "--centre-height must lie between 0 and 100 m (the ball's centre above the paper), not "
       "-1 mm"},
      {"dpi too low", StudioMirror::Sphere, [](PrintSetup& s) { s.dpi = 5; },
       "--dpi must lie between 10 and 4800"},
      {"dpi absurd", StudioMirror::Sphere, [](PrintSetup& s) { s.dpi = 1e6; },
       "--dpi must lie between 10 and 4800"},
      {"margins eat the sheet", StudioMirror::Cylinder,
       [](PrintSetup& s) { s.sheet.marginMm = 100; },
       "--margin 100 mm leaves less than 20 mm of the 210 mm side of the sheet"},
      {"sheet smaller than the footprint", StudioMirror::Cylinder,
       [](PrintSetup& s) {
         s.sheet.paper = ParsePaper("60x400mm");
         s.mirror.diameterMm = 45;
       },
       "The sheet is too small for the mirror: its footprint, 45 mm across, does not fit on the "
       "printable area (40 x 380 mm)"},
      {"eye on the paper", StudioMirror::Cylinder, [](PrintSetup& s) { s.viewer.heightMm = 0; },
       "--eye-height must lie between 0.1 mm and 100 m (the eye above the paper), not 0 mm"},
      {"eye inside the ball", StudioMirror::Sphere,
       [](PrintSetup& s) {
         s.viewer = {10, 35};
       },
       "The eye is inside the ball: set --eye-distance greater than 30 mm"},
      {"eye inside the tube", StudioMirror::Cylinder,
       [](PrintSetup& s) {
         s.viewer = {20, 50};
       },
       "The eye is inside the tube"},
      {"eye right above the tube", StudioMirror::Cylinder,
       [](PrintSetup& s) {
         s.viewer = {0, 400};
       },
       "sees only its top"},
      {"eye inside the apex-up cone", StudioMirror::ConeApexUp,
       [](PrintSetup& s) {
         s.viewer = {0, 20};
       },
       "The eye is inside the cone"},
      {"eye over the apex-down cone", StudioMirror::ConeApexDown,
       [](PrintSetup& s) {
         s.viewer = {0, 400};
       },
       "The apex-down cone faces downwards"},
      {"eye at the tube's foot", StudioMirror::Cylinder,
       [](PrintSetup& s) {
         s.viewer = {400, 2};
       },
       "From this eye, 400 mm from the mirror's axis and 2 mm up, the mirror shows too little of "
       "the sheet: the picture would be at most 2.4 mm wide in it; the eye is too low for this "
       "mirror: raise it to about"},
      {"denormal picture width", StudioMirror::Cylinder,
       [](PrintSetup& s) { s.pictureWidthMm = 1e-320; },
       "--picture-width must lie between 0.1 mm and 100 m (the picture's width in the mirror), "
       "not 1e-320 mm"},
      {"margin past the sheet", StudioMirror::Cylinder,
       [](PrintSetup& s) { s.sheet.marginMm = 96; },
       "--margin 96 mm leaves less than 20 mm of the 210 mm side of the sheet: make it at most "
       "95 mm"},
      {"picture too wide", StudioMirror::Cylinder, [](PrintSetup& s) { s.pictureWidthMm = 400; },
       "A picture 400 mm wide in the mirror does not fit this sheet: at most about 47 mm fits"},
      {"mirror off the sheet", StudioMirror::Cylinder,
       [](PrintSetup& s) {
         s.mirrorCentreMm = PointMm{5, 5};
       },
       "No picture fits with the mirror at this place (--mirror-at)"},
      {"oversized raster", StudioMirror::Cylinder,
       [](PrintSetup& s) {
         s.sheet.paper = ParsePaper("A0");
         s.dpi = 2400;
       },
       "pixels; at most 32000 a side and 1000 megapixels"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    PrintSetup setup = DefaultSetup(row.kind);
    row.change(setup);
    EXPECT_NE(Refusal(setup).find(row.message), std::string::npos) << Refusal(setup);
  }
}

// A setup without a layout names the eye height at which the same layout search succeeds; the
// height given works, with a picture of at least a quarter of the mirror's width.
TEST(SetupTest, TheEyeHeightNamedInARefusalWorks) {
  const struct {
    const char* name;
    StudioMirror kind;
    Viewer eye;
    const char* cause;
    const char* change;
  } cases[] = {
      {"apex-up cone from the side",
       StudioMirror::ConeApexUp,
       {400, 300},
       "No picture fits on A4: from this eye (400 mm from the mirror's axis, 300 mm up) the "
       "anamorphosis spreads beyond the printable area, and no sheet up to A0 holds it",
       "the eye is too low for this mirror: raise it to about "},
      {"eye at the tube's foot",
       StudioMirror::Cylinder,
       {400, 2},
       "the mirror shows too little of the sheet",
       "the eye is too low for this mirror: raise it"},
      {"apex-down cone seen from high",
       StudioMirror::ConeApexDown,
       {400, 1000},
       "the mirror shows too little of the sheet",
       "the eye is too high for this mirror: lower it to about "},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    PrintSetup setup = DefaultSetup(row.kind);
    setup.viewer = row.eye;
    const std::string refusal = Refusal(setup);
    EXPECT_NE(refusal.find(row.cause), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(row.change), std::string::npos) << refusal;
    const std::string named = "(--eye-height ";
    const auto at = refusal.find(named);
    ASSERT_NE(at, std::string::npos) << refusal;
    setup.viewer.heightMm = std::stod(refusal.substr(at + named.size()));
    SCOPED_TRACE(setup.viewer.heightMm);
    const PrintPlan plan = PlanPrint(setup, 400, 300);
    EXPECT_GE(plan.layout.pictureWidthMm, 0.25 * setup.mirror.diameterMm);
  }
}

// Where no eye height serves at the eye's distance, the refusal names the distance at which the
// same layout search succeeds. Worked by hand: the apex-up cone's side (60 x 60 mm) leans 26.57
// degrees from upright, so a ray it reflects goes down to the sheet only where the line of sight
// falls more steeply than twice that, 53.13 degrees (a slope of 4/3). From 80 m away that takes
// an eye over 106 m up, past the longest length taken (100 m); from 300 mm up, even the cone's
// foot (30 mm from the axis) is seen that steeply only from within 300 * 3/4 + 30 = 255 mm of
// the axis, so the distance named lies below that, and 255 mm itself fails.
TEST(SetupTest, WhereNoEyeHeightServesTheRefusalNamesADistanceThatWorks) {
  PrintSetup setup = DefaultSetup(StudioMirror::ConeApexUp);
  ASSERT_EQ(setup.mirror.diameterMm, 60.0);
  ASSERT_EQ(setup.mirror.heightMm, 60.0);
  setup.viewer = {80000, 300};
  const std::string refusal = Refusal(setup);
  EXPECT_NE(refusal.find("no --eye-height at this --eye-distance (80000 mm) serves this mirror: "
                         "move the eye nearer to the mirror's axis, to about "),
            std::string::npos)
      << refusal;
  const std::string named = "(--eye-distance ";
  const auto at = refusal.find(named);
  ASSERT_NE(at, std::string::npos) << refusal;
  const double distance = std::stod(refusal.substr(at + named.size()));
  EXPECT_NE(refusal.find(named + MmText(distance) + "mm at --eye-height 300mm), which works"),
            std::string::npos)
      << refusal;
  EXPECT_GT(distance, 30.0);
  EXPECT_LT(distance, 255.0);
  setup.viewer.distanceMm = distance;
  const PrintPlan plan = PlanPrint(setup, 400, 300);
  EXPECT_GE(plan.layout.pictureWidthMm, 0.25 * setup.mirror.diameterMm);
  setup.viewer.distanceMm = 255.0;
  EXPECT_NE(Refusal(setup), "(accepted)");
}

TEST(SetupTest, EveryKindsDefaultsMakeAPrint) {
  for (const StudioMirror kind : {StudioMirror::Sphere, StudioMirror::Cylinder,
                                  StudioMirror::ConeApexUp, StudioMirror::ConeApexDown}) {
    SCOPED_TRACE(StudioMirrorName(kind));
    const PrintPlan plan = PlanPrint(DefaultSetup(kind), 4000, 3000);
    // Large in the mirror: at least 30 % of its diameter.
    EXPECT_GT(plan.layout.pictureWidthMm, 0.3 * plan.setup.mirror.diameterMm);
  }
}

}  // namespace
}  // namespace lustrowidy
