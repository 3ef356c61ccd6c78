// The warnings about setups that can be printed but look mistyped.
#include "studio/setup_warnings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "studio/print_settings.h"

namespace lustrowidy {
namespace {

struct Point2 {
  double r = 0.0;  // from the axis
  double y = 0.0;  // above the paper
};

double SegmentDistance(Point2 p, Point2 a, Point2 b) {
  const double dr = b.r - a.r;
  const double dy = b.y - a.y;
  const double length2 = dr * dr + dy * dy;
  double t = length2 > 0.0 ? ((p.r - a.r) * dr + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.r - (a.r + t * dr), p.y - (a.y + t * dy));
}

// Distance from p to a convex polygon (its corners in order), 0 inside it.
double PolygonDistance(Point2 p, const std::vector<Point2>& corners) {
  bool inside = true;
  double nearest = INFINITY;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const Point2 a = corners[k];
    const Point2 b = corners[(k + 1) % corners.size()];
    const double cross = (b.r - a.r) * (p.y - a.y) - (b.y - a.y) * (p.r - a.r);
    if (cross < 0.0) inside = false;
    nearest = std::min(nearest, SegmentDistance(p, a, b));
  }
  return inside ? 0.0 : nearest;
}

}  // namespace

double EyeToMirrorMm(const MirrorShape& mirror, const Viewer& eye) {
  // A solid of revolution: the distance is that to its outline in the eye's meridian half-plane.
  const Point2 p{eye.distanceMm, eye.heightMm};
  const double radius = mirror.diameterMm / 2.0;
  const double h = mirror.heightMm;
  switch (mirror.kind) {
    case StudioMirror::Sphere:
      return std::max(0.0, std::hypot(p.r, p.y - mirror.centreHeightMm) - radius);
    case StudioMirror::Cylinder:
      return PolygonDistance(p, {{0, 0}, {radius, 0}, {radius, h}, {0, h}});
    case StudioMirror::ConeApexUp:
      return PolygonDistance(p, {{0, 0}, {radius, 0}, {0, h}});
    case StudioMirror::ConeApexDown: {
      const double apex = mirror.apexHeightMm;
      return PolygonDistance(p, {{0, apex}, {radius, apex + h}, {0, apex + h}});
    }
  }
  return 0.0;
}

std::vector<std::string> SetupWarnings(const PrintSetup& setup) {
  std::vector<std::string> warnings;
  const MirrorShape& mirror = setup.mirror;
  const auto small = [&](Setting id, double mm) {
    const PrintSetting& setting = SettingOf(id);
    if (!BelongsTo(setting, mirror.kind) || !(mm < kLeastMirrorMm)) return;
    warnings.push_back(std::string(setting.option) + " " + MmText(mm) +
                       " mm makes a mirror smaller than " + MmText(kLeastMirrorMm) +
                       " mm; lengths without a unit are millimetres: write " + MmText(mm) +
                       "cm for centimetres");
  };
  small(Setting::kDiameter, mirror.diameterMm);
  small(Setting::kHeight, mirror.heightMm);
  const double gap = EyeToMirrorMm(mirror, setup.viewer);
  if (gap < mirror.diameterMm) {
    warnings.push_back("the eye is " + MmText(gap) + " mm from the mirror, closer than its " +
                       MmText(mirror.diameterMm) +
                       " mm diameter, where no eye sees it sharp; check --eye-distance and "
                       "--eye-height (lengths without a unit are millimetres)");
  }
  return warnings;
}

std::vector<std::string> LayoutWarnings(const PrintSetup& setup, const PrintLayout& layout) {
  std::vector<std::string> warnings;
  // The mirror's width across the line of sight is its diameter, whatever its kind.
  const double seen = setup.mirror.diameterMm;
  if (!setup.pictureWidthMm && layout.pictureWidthMm < kLeastPictureShare * seen) {
    warnings.push_back("the picture shows only " + MmText(layout.pictureWidthMm) +
                       " mm wide in the " + MmText(seen) + " mm wide mirror, under " +
                       MmText(kLeastPictureShare * 100.0) +
                       " % of its width: from this eye the mirror shows little of the sheet; "
                       "another --eye-height or --eye-distance may show it larger");
  }
  return warnings;
}

}  // namespace lustrowidy
