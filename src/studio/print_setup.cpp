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
  const double radius = mirror.diameterMm / 2.0;
  const double d = eye.distanceMm;
  const double e = eye.heightMm;
  switch (mirror.kind) {
    case StudioMirror::Sphere: {
      const double dy = e - mirror.centreHeightMm;
      if (std::sqrt(d * d + dy * dy) <= radius) {
        throw StudioError("The eye is inside the ball: set --eye-distance greater than " +
                          MmText(radius) + " mm");
      }
      break;
    }
    case StudioMirror::Cylinder:
      if (d <= radius) {
        throw StudioError(std::string(e > mirror.heightMm ? "The eye is right above the tube and "
                                                            "sees only its top"
                                                          : "The eye is inside the tube") +
                          ": set --eye-distance greater than its radius, " + MmText(radius) +
                          " mm");
      }
      break;
    case StudioMirror::ConeApexUp: {
      const double tangent = radius / mirror.heightMm;
      if (e < mirror.heightMm && d < tangent * (mirror.heightMm - e)) {
        throw StudioError("The eye is inside the cone: raise --eye-height above its apex (" +
                          MmText(mirror.heightMm) + " mm) or move it further from the axis");
      }
      break;
    }
    case StudioMirror::ConeApexDown: {
      const double tangent = radius / mirror.heightMm;
      const double above = e - mirror.apexHeightMm;
      if (above > 0.0 && d < tangent * above) {
        throw StudioError(
            "The apex-down cone faces downwards and from this eye only its top or inside shows: "
            "lower --eye-height or raise --eye-distance above " +
            MmText(tangent * above) + " mm");
      }
      break;
    }
  }
}

}  // namespace

std::optional<StudioMirror> StudioMirrorNamed(std::string_view name) {
  if (name == "sphere") return StudioMirror::Sphere;
  if (name == "cylinder") return StudioMirror::Cylinder;
  if (name == "cone-a") return StudioMirror::ConeApexUp;
  if (name == "cone-v") return StudioMirror::ConeApexDown;
  return std::nullopt;
}

const char* StudioMirrorName(StudioMirror kind) {
  switch (kind) {
    case StudioMirror::Sphere:
      return "sphere";
    case StudioMirror::Cylinder:
      return "cylinder";
    case StudioMirror::ConeApexUp:
      return "cone-a";
    case StudioMirror::ConeApexDown:
      return "cone-v";
  }
  return "cylinder";
}

double EyeHeightForElevation(double distanceMm, double degrees) {
  CheckRange(SettingOf(Setting::kEyeElevation), degrees);
  if (!(distanceMm > 0.0)) {
    throw StudioError("An eye straight above the mirror (--eye-distance 0) needs --eye-height");
  }
  const double height = distanceMm * std::tan(degrees * std::numbers::pi / 180.0);
  const PrintSetting& eyeHeight = SettingOf(Setting::kEyeHeight);
  if (!InRange(eyeHeight, height)) {
    throw StudioError("--eye-elevation " + LimitText(degrees, "degrees") + " at " +
                      LimitText(distanceMm, "mm") + " puts the eye " + LimitText(height, "mm") +
                      " up; " + std::string(eyeHeight.option) + " must lie between " +
                      RangeText(eyeHeight) + ": choose another elevation or --eye-height");
  }
  return height;
}

PrintSetup DefaultSetup(StudioMirror kind) {
  PrintSetup setup;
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
  if (!(printableShort >= kMinPrintableMm)) {
    throw StudioError(
        "--margin " + MmText(sheet.marginMm) + " mm leaves less than " + MmText(kMinPrintableMm) +
        " mm of the " + MmText(sheet.paper.shortMm) + " mm side of the sheet: make it at most " +
        MmText(std::floor((sheet.paper.shortMm - kMinPrintableMm) * 5.0) / 10.0) + " mm");
  }
  const double printableLong = sheet.paper.longMm - 2.0 * sheet.marginMm;
  const double footprint = 2.0 * FootprintRadiusMm(mirror);
  if (footprint > printableShort) {
    throw StudioError("The sheet is too small for the mirror: its footprint, " + MmText(footprint) +
                      " mm across, does not fit on the printable area (" + MmText(printableShort) +
                      " x " + MmText(printableLong) +
                      " mm); choose a larger --paper or a smaller --margin");
  }
  if (setup.pictureWidthMm) check(Setting::kPictureWidth, *setup.pictureWidthMm);
  if (setup.mirrorCentreMm) {
    check(Setting::kMirrorAt, setup.mirrorCentreMm->x);
    check(Setting::kMirrorAt, setup.mirrorCentreMm->y);
  }
  CheckEye(mirror, setup.viewer);
}

double FootprintRadiusMm(const MirrorShape& mirror) {
  const double radius = mirror.diameterMm / 2.0;
  if (mirror.kind == StudioMirror::Sphere && mirror.centreHeightMm < radius) {
    // A ball sunk into the sheet (a dome) covers the circle where it meets the paper.
    const double h = mirror.centreHeightMm;
    return std::sqrt(radius * radius - h * h);
  }
  return radius;
}

std::string MirrorDescription(const MirrorShape& mirror) {
  const std::string d = MmText(mirror.diameterMm);
  const std::string h = MmText(mirror.heightMm);
  switch (mirror.kind) {
    case StudioMirror::Sphere:
      return "ball " + d + " mm, centre " + MmText(mirror.centreHeightMm) + " mm up";
    case StudioMirror::Cylinder:
      return "cylinder " + d + " x " + h + " mm";
    case StudioMirror::ConeApexUp:
      return "cone apex up " + d + " x " + h + " mm";
    case StudioMirror::ConeApexDown:
      return "cone apex down " + d + " x " + h + " mm, apex " + MmText(mirror.apexHeightMm) +
             " mm up";
  }
  return d;
}

}  // namespace lustrowidy
