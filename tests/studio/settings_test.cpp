// The table of the print's settings: the limits its messages give are those the checks apply,
// and the warnings about setups that look mistyped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "studio/print_settings.h"
#include "studio/setup_warnings.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// Every numeric setting takes its own limits and refuses what lies just past them, with the
// range its help shows; denormal and huge numbers are refused whatever the setting.
TEST(SettingsTest, EachLimitIsTheOneItsMessageGives) {
  for (const PrintSetting& setting : PrintSettings()) {
    // Only settings with a unit have their ranges checked here.
    if (setting.unit.empty()) continue;
    SCOPED_TRACE(std::string(setting.option));
    // A limit is itself accepted unless the setting marks that end as excluded.
    EXPECT_EQ(InRange(setting, setting.least), !setting.leastExcluded);
    EXPECT_EQ(InRange(setting, setting.most), !setting.mostExcluded);
    // Each setting must refuse four values: the double just below least, the double just above
    // most, 1e300 and NaN. The message must begin with the option and " must lie between " (rfind
    // at 0 is a prefix test) and must contain the setting's meaning.
    for (const double outside :
         {std::nextafter(setting.least, -1e9), std::nextafter(setting.most, 1e12), 1e300,
          std::numeric_limits<double>::quiet_NaN()}) {
      try {
        CheckRange(setting, outside);
        ADD_FAILURE() << outside << " accepted";
      } catch (const StudioError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind(std::string(setting.option) + " must lie between ", 0), 0u)
            << message;
        EXPECT_NE(message.find(std::string(setting.meaning)), std::string::npos) << message;
      }
    }
    // 1e-320 is a denormal, tried only where the least value is above zero.
    if (setting.least > 0.0) {
      EXPECT_THROW(CheckRange(setting, 1e-320), StudioError);
    }
  }
  // RangeText writes each range in its own unit. When both ends are excluded, it says so at the
  // end, as eye elevation shows.
  const struct {
    Setting id;
    const char* range;
  } ranges[] = {
      {Setting::kDiameter, "0.1 mm to 100 m"},
      {Setting::kMargin, "0 to 100 m"},
      {Setting::kDpi, "10 to 4800 dpi"},
      {Setting::kEyeElevation, "0 to 90 degrees, both excluded"},
      {Setting::kPreviewSize, "1 to 8000 pixels"},
  };
  for (const auto& row : ranges) {
    EXPECT_EQ(RangeText(SettingOf(row.id)), row.range);
  }
}

TEST(SettingsTest, OptionsAndAliasesFindTheirSettings) {
  for (const PrintSetting& setting : PrintSettings()) {
    // Each setting is found both by its option and by its id, and both lookups must return the
    // very entry in the table, not a copy.
    EXPECT_EQ(SettingNamed(setting.option), &setting);
    EXPECT_EQ(&SettingOf(setting.id), &setting);
  }
  // "--center-height" is an alias for the centre height setting, while "--fit" finds no numeric
  // setting.
  EXPECT_EQ(SettingNamed("--center-height"), &SettingOf(Setting::kCentreHeight));
  EXPECT_EQ(SettingNamed("--fit"), nullptr);
  EXPECT_EQ(MirrorList(SettingOf(Setting::kHeight).mirrors), "cylinder, cone-a or cone-v");
  EXPECT_EQ(DefaultText(SettingOf(Setting::kApexHeight), StudioMirror::Cylinder), "");
  EXPECT_EQ(DefaultText(SettingOf(Setting::kDiameter), StudioMirror::Sphere), "60 mm");
}

// The eye's distance to the mirror's solid, worked by hand in the eye's meridian half-plane.
TEST(SettingsTest, EyeToMirrorDistances) {
  // In the tube cases the viewer's first number is its distance from the axis and the second its
  // height: (40, 50) against radius 25 gives 15, and (28, 104) lies 3 out and 4 up from the rim
  // corner (25, 100), giving 5.
  const struct {
    const char* name;
    MirrorShape mirror;
    Viewer eye;
    double mm;
  } cases[] = {
      {"tube, eye level with it", {StudioMirror::Cylinder, 50, 100, 0, 0}, {40, 50}, 15},
      {"tube, eye above its rim", {StudioMirror::Cylinder, 50, 100, 0, 0}, {28, 104}, 5},
      {"tube, eye over its axis", {StudioMirror::Cylinder, 50, 100, 0, 0}, {0, 130}, 30},
      {"ball", {StudioMirror::Sphere, 60, 0, 30, 0}, {40, 30}, 10},
      {"apex-up cone, eye over the apex", {StudioMirror::ConeApexUp, 60, 60, 0, 0}, {0, 100}, 40},
      // The slope 2r + y = 60, from (30, 0) to (0, 60): |2 * 30 + 15 - 60| / sqrt(5).
      {"apex-up cone, eye off its slope",
       {StudioMirror::ConeApexUp, 60, 60, 0, 0},
       {30, 15},
       15 / std::sqrt(5.0)},
      {"apex-down cone, eye under the apex",
       {StudioMirror::ConeApexDown, 60, 80, 0, 30},
       {0, 10},
       20},
      {"inside the tube", {StudioMirror::Cylinder, 50, 100, 0, 0}, {10, 10}, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(EyeToMirrorMm(row.mirror, row.eye), row.mm, 1e-9);
  }
}

// Warnings come only for setups that look mistyped. An eye at 75 mm from a 50 mm tube is 75 - 25 =
// 50 mm from its surface, exactly one diameter, and draws no warning, while 15 mm does. A sphere's
// height is ignored.
TEST(SettingsTest, SetupWarningsOnlyForMistypedLookingSetups) {
  const struct {
    const char* name;
    StudioMirror kind;
    void (*change)(PrintSetup&);
    std::vector<std::string> warnings;
  } cases[] = {
      {"defaults", StudioMirror::Cylinder, [](PrintSetup&) {}, {}},
      {"eye 15 mm from the tube",
       StudioMirror::Cylinder,
       [](PrintSetup& s) {
         s.viewer = {40, 50};
       },
       {"the eye is 15 mm from the mirror, closer than its 50 mm diameter, where no eye sees it "
        "sharp; check --eye-distance and --eye-height (lengths without a unit are millimetres)"}},
      {"eye just a diameter away",
       StudioMirror::Cylinder,
       [](PrintSetup& s) {
         s.viewer = {75, 50};
       },
       {}},
      {"5 mm tube",
       StudioMirror::Cylinder,
       [](PrintSetup& s) { s.mirror.diameterMm = 5; },
       {"--diameter 5 mm makes a mirror smaller than 10 mm; lengths without a unit are "
        "millimetres: write 5cm for centimetres"}},
      {"a ball has no height to warn about",
       StudioMirror::Sphere,
       [](PrintSetup& s) { s.mirror.heightMm = 1; },
       {}},
      {"flat cone",
       StudioMirror::ConeApexUp,
       [](PrintSetup& s) { s.mirror.heightMm = 6; },
       {"--height 6 mm makes a mirror smaller than 10 mm; lengths without a unit are "
        "millimetres: write 6cm for centimetres"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Each case starts from the kind's default setup and applies one change. The whole list of
    // warnings is compared, in order.
    PrintSetup setup = DefaultSetup(row.kind);
    row.change(setup);
    EXPECT_EQ(SetupWarnings(setup), row.warnings);
  }
}

}  // namespace
}  // namespace lustrowidy
