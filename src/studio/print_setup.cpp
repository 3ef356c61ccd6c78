// Mirror names, the defaults of each kind and the checks of a setup's numbers.
#include "studio/print_setup.h"

#include <cmath>
#include <numbers>

#include "studio/print_settings.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// Refuses an eye inside the mirror or one that can see no reflecting part of it.
void CheckEye(const MirrorShape& mirror, const Viewer& eye) {
  // The eye is tested in the vertical plane through the mirror's axis: d is its horizontal
  // distance from the axis and e its height above the paper, both compared with the solid of the
  // mirror's kind.
  const double radius = mirror.diameterMm / 2.0;
  const double d = eye.distanceMm;
  const double e = eye.heightMm;
  switch (mirror.kind) {
    case StudioMirror::Sphere: {
      const double dy = e - mirror.centreHeightMm;
      // The eye is refused when its straight-line distance to the ball's centre is at most the
      // radius; with the sphere's defaults (diameter 60, centre 30, eye 400 away and 300 up) dy is
      // 270 and the distance is about 403, far beyond 30.
      if (std::sqrt(d * d + dy * dy) <= radius) {
        throw StudioError(
            StudioMessage{MessageId::kEyeInsideBall,
                          {SettingValueOf(Setting::kEyeDistance), NumberValue(radius)}});
      }
      break;
    }
    case StudioMirror::Cylinder:
      // Any eye within the tube's radius is refused, whatever its height: below the top it is
      // inside the tube, above it it looks down the open top, and the message is chosen by
      // comparing e with the tube's height.
      if (d <= radius) {
        throw StudioError(StudioMessage{
            e > mirror.heightMm ? MessageId::kEyeAboveTube : MessageId::kEyeInsideTube,
            {SettingValueOf(Setting::kEyeDistance), NumberValue(radius)}});
      }
      break;
    case StudioMirror::ConeApexUp: {
      // tangent is the cone's widening per millimetre down from its apex; with 60 x 60 it is 0.5,
      // so an eye 40 mm up (20 below the apex) is inside when d < 10, while an eye at or above the
      // apex, like the default one straight above it, always passes.
      const double tangent = radius / mirror.heightMm;
      if (e < mirror.heightMm && d < tangent * (mirror.heightMm - e)) {
        throw StudioError(
            StudioMessage{MessageId::kEyeInsideCone,
                          {SettingValueOf(Setting::kEyeHeight), NumberValue(mirror.heightMm)}});
      }
      break;
    }
    case StudioMirror::ConeApexDown: {
      const double tangent = radius / mirror.heightMm;
      const double above = e - mirror.apexHeightMm;
      // above is the eye's height over the apex, and tangent * above is the cone's outline
      // continued upward to the eye's height; with the defaults (60 x 80, apex at 30, eye 400 away
      // and 250 up) the limit is 0.375 * 220 = 82.5, which 400 clears.
      if (above > 0.0 && d < tangent * above) {
        throw StudioError(
            StudioMessage{MessageId::kConeFacesDown,
                          {SettingValueOf(Setting::kEyeHeight),
                           SettingValueOf(Setting::kEyeDistance), NumberValue(tangent * above)}});
      }
      break;
    }
  }
}

}  // namespace

// The names are those of the --mirror setting, listed in the order of StudioMirror.
std::optional<StudioMirror> StudioMirrorNamed(std::string_view name) {
  const auto names = SettingOf(Setting::kMirror).names;
  // The position k becomes the StudioMirror, so the --mirror names must stay in the enum's order;
  // the match is exact, and an unknown name gives nullopt.
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names[k].name == name) return static_cast<StudioMirror>(k);
  }
  return std::nullopt;
}

const char* StudioMirrorName(StudioMirror kind) {
  // The reverse of StudioMirrorNamed: the kind's value indexes the same names table.
  return SettingOf(Setting::kMirror).names[static_cast<std::size_t>(kind)].name.data();
}

double EyeHeightForElevation(double distanceMm, double degrees) {
  // The angle's own limits are checked before the distance, so an out-of-range angle is reported
  // first.
  CheckRange(SettingOf(Setting::kEyeElevation), degrees);
  // Written as !(d > 0) so that NaN is refused too; at distance 0 the eye is on the axis and no
  // angle gives it a height.
  if (!(distanceMm > 0.0)) {
    throw StudioError(StudioMessage{
        MessageId::kElevationAbove,
        {SettingValueOf(Setting::kEyeDistance), SettingValueOf(Setting::kEyeHeight)}});
  }
  // For example 400 mm away at 30 degrees gives 400 * tan(30°), about 230.9 mm.
  const double height = distanceMm * std::tan(degrees * std::numbers::pi / 180.0);
  const PrintSetting& eyeHeight = SettingOf(Setting::kEyeHeight);
  // A steep angle far away can give a height beyond the eye height's own limits, so the derived
  // height is checked and the message names the angle, distance and height it came from.
  if (!InRange(eyeHeight, height)) {
    throw StudioError(StudioMessage{
        MessageId::kElevationHeightOut,
        {SettingValueOf(Setting::kEyeElevation), LimitValue(degrees, "degrees"),
         LimitValue(distanceMm, "mm"), LimitValue(height, "mm"),
         SettingValueOf(Setting::kEyeHeight), MessageValueOf(RangeMessage(eyeHeight))}});
  }
  return height;
}

PrintSetup DefaultSetup(StudioMirror kind) {
  PrintSetup setup;
  // Everything not set here (dpi, margin, fitting, marks, scale) keeps PrintSetup's member
  // defaults, and fields a kind does not use stay 0.
  setup.sheet.paper = ParsePaper("A4");
  MirrorShape& mirror = setup.mirror;
  mirror.kind = kind;
  switch (kind) {
    case StudioMirror::Sphere:
      mirror.diameterMm = 60.0;
      mirror.centreHeightMm = 30.0;
      setup.viewer = {400.0, 300.0};
      break;
    case StudioMirror::Cylinder:
      mirror.diameterMm = 50.0;
      mirror.heightMm = 100.0;
      setup.viewer = {400.0, 300.0};
      break;
    case StudioMirror::ConeApexUp:
      mirror.diameterMm = 60.0;
      mirror.heightMm = 60.0;
      // The apex-up cone is seen from straight above its axis; CheckEye lets this through because
      // the eye is higher than the apex.
      setup.viewer = {0.0, 400.0};
      break;
    case StudioMirror::ConeApexDown:
      mirror.diameterMm = 60.0;
      mirror.heightMm = 80.0;
      mirror.apexHeightMm = 30.0;
      setup.viewer = {400.0, 250.0};
      break;
  }
  return setup;
}

void CheckSetup(const PrintSetup& setup) {
  const MirrorShape& mirror = setup.mirror;
  // Only settings the mirror kind belongs to are checked, so the zeros DefaultSetup leaves in
  // unused fields (the ball's heightMm, say) are not refused.
  const auto check = [&](Setting id, double value) {
    if (BelongsTo(SettingOf(id), mirror.kind)) CheckRange(SettingOf(id), value);
  };
  check(Setting::kDiameter, mirror.diameterMm);
  check(Setting::kHeight, mirror.heightMm);
  check(Setting::kCentreHeight, mirror.centreHeightMm);
  check(Setting::kApexHeight, mirror.apexHeightMm);
  check(Setting::kEyeDistance, setup.viewer.distanceMm);
  check(Setting::kEyeHeight, setup.viewer.heightMm);
  check(Setting::kDpi, setup.dpi);
  check(Setting::kScaleCorrection, setup.scaleCorrectionPercent);
  const Sheet& sheet = setup.sheet;
  check(Setting::kMargin, sheet.marginMm);
  // With an auto paper no sheet is chosen yet, so the paper, margin-against-paper and footprint
  // checks are skipped; the other checks match the fixed-paper path below.
  if (sheet.autoPaper) {
    if (setup.pictureWidthMm) check(Setting::kPictureWidth, *setup.pictureWidthMm);
    if (setup.mirrorCentreMm) {
      check(Setting::kMirrorAt, setup.mirrorCentreMm->x);
      check(Setting::kMirrorAt, setup.mirrorCentreMm->y);
    }
    CheckEye(mirror, setup.viewer);
    return;
  }
  check(Setting::kPaper, sheet.paper.shortMm);
  check(Setting::kPaper, sheet.paper.longMm);
  const double printableShort = sheet.paper.shortMm - 2.0 * sheet.marginMm;
  // !(>=) also refuses NaN; the suggested largest margin is (short - 20) / 2 rounded down to 0.1
  // mm: A4's 210 mm short side gives floor(950) / 10 = 95 mm, which leaves exactly 20.
  if (!(printableShort >= kMinPrintableMm)) {
    throw StudioError(StudioMessage{
        MessageId::kMarginTooWide,
        {SettingValueOf(Setting::kMargin), NumberValue(sheet.marginMm),
         NumberValue(kMinPrintableMm), NumberValue(sheet.paper.shortMm),
         NumberValue(std::floor((sheet.paper.shortMm - kMinPrintableMm) * 5.0) / 10.0)}});
  }
  // The printable long side is needed only for the message.
  const double printableLong = sheet.paper.longMm - 2.0 * sheet.marginMm;
  const double footprint = 2.0 * FootprintRadiusMm(mirror);
  // The footprint's diameter is compared with the short side only, the narrower printable
  // dimension: a 50 mm tube on A4 with 10 mm margins needs 50 of 190 mm.
  if (footprint > printableShort) {
    throw StudioError(StudioMessage{
        MessageId::kSheetTooSmall,
        {NumberValue(footprint), NumberValue(printableShort), NumberValue(printableLong),
         SettingValueOf(Setting::kPaper), SettingValueOf(Setting::kMargin)}});
  }
  if (setup.pictureWidthMm) check(Setting::kPictureWidth, *setup.pictureWidthMm);
  if (setup.mirrorCentreMm) {
    check(Setting::kMirrorAt, setup.mirrorCentreMm->x);
    check(Setting::kMirrorAt, setup.mirrorCentreMm->y);
  }
  // The eye is checked last, so sheet problems are reported before it.
  CheckEye(mirror, setup.viewer);
}

double FootprintRadiusMm(const MirrorShape& mirror) {
  const double radius = mirror.diameterMm / 2.0;
  // When the centre is at or above the radius (a resting ball has it equal) the widest circle is
  // the footprint. For a dome of diameter 60 with its centre 18 mm up, the footprint radius is
  // sqrt(900 - 324) = 24 mm.
  if (mirror.kind == StudioMirror::Sphere && mirror.centreHeightMm < radius) {
    // A ball sunk into the sheet (a dome) covers the circle where it meets the paper.
    const double h = mirror.centreHeightMm;
    return std::sqrt(radius * radius - h * h);
  }
  return radius;
}

StudioMessage MirrorDescriptionMessage(const MirrorShape& mirror) {
  const MessageValue d = NumberValue(mirror.diameterMm);
  const MessageValue h = NumberValue(mirror.heightMm);
  switch (mirror.kind) {
    case StudioMirror::Sphere:
      // The ball's legend gives its centre height in place of h.
      return {MessageId::kLegendSphere, {d, NumberValue(mirror.centreHeightMm)}};
    case StudioMirror::Cylinder:
      return {MessageId::kLegendCylinder, {d, h}};
    case StudioMirror::ConeApexUp:
      return {MessageId::kLegendConeUp, {d, h}};
    case StudioMirror::ConeApexDown:
      return {MessageId::kLegendConeDown, {d, h, NumberValue(mirror.apexHeightMm)}};
  }
  // Reached only by a kind outside the four enumerators, which then gets the cylinder's legend.
  return {MessageId::kLegendCylinder, {d, h}};
}

std::string MirrorDescription(const MirrorShape& mirror) {
  return MessageText(MirrorDescriptionMessage(mirror));
}

}  // namespace lustrowidy
