// The warnings about setups that can be printed but look mistyped.
#include "studio/setup_warnings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "studio/print_settings.h"

namespace lustrowidy {
namespace {

// A point in the half-plane that holds the mirror's axis and the eye, where a solid of revolution
// shows as a flat outline.
struct Point2 {
  double r = 0.0;  // from the axis
  double y = 0.0;  // above the paper
};

// Projects p onto the line through a and b, then clamps the parameter t to [0, 1] so the nearest
// point stays on the segment. A zero-length segment gives t = 0, the distance to a. Example: a =
// (0, 0), b = (10, 0), p = (15, 3) gives t = 1.5, clamped to 1, and a distance of hypot(5, 3),
// about 5.83.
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
    // Negative when p lies right of the edge a to b. The outlines below list their corners
    // counterclockwise (r to the right, y up), so a point inside or on an edge never gives a
    // negative value.
    const double cross = (b.r - a.r) * (p.y - a.y) - (b.y - a.y) * (p.r - a.r);
    if (cross < 0.0) inside = false;
    nearest = std::min(nearest, SegmentDistance(p, a, b));
  }
  // For a convex polygon, the least distance to any of its edges is the distance to the polygon.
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
      // The centre sits on the axis at centreHeightMm. Example: eye at r 300, y 400, centre at 50
      // and diameter 100 gives hypot(300, 350) - 50, about 411 mm. An eye inside the ball gives 0.
      return std::max(0.0, std::hypot(p.r, p.y - mirror.centreHeightMm) - radius);
    case StudioMirror::Cylinder:
      // A rectangle from the axis to the rim and from the paper to the top.
      return PolygonDistance(p, {{0, 0}, {radius, 0}, {radius, h}, {0, h}});
    case StudioMirror::ConeApexUp:
      // A triangle with its base on the paper and its apex on the axis at the mirror's height.
      return PolygonDistance(p, {{0, 0}, {radius, 0}, {0, h}});
    case StudioMirror::ConeApexDown: {
      const double apex = mirror.apexHeightMm;
      // The apex is on the axis at apexHeightMm; the rim is h above it.
      return PolygonDistance(p, {{0, apex}, {radius, apex + h}, {0, apex + h}});
    }
  }
  // Reached only for a kind the switch does not list.
  return 0.0;
}

std::vector<StudioMessage> SetupWarningMessages(const PrintSetup& setup) {
  std::vector<StudioMessage> warnings;
  const MirrorShape& mirror = setup.mirror;
  // Warns only for a setting that belongs to this mirror's kind. The negated comparison also lets
  // a NaN through silently.
  const auto small = [&](Setting id, double mm) {
    if (!BelongsTo(SettingOf(id), mirror.kind) || !(mm < kLeastMirrorMm)) return;
    warnings.push_back({MessageId::kSmallMirror,
                        {SettingValueOf(id), NumberValue(mm), NumberValue(kLeastMirrorMm)}});
  };
  small(Setting::kDiameter, mirror.diameterMm);
  small(Setting::kHeight, mirror.heightMm);
  const double gap = EyeToMirrorMm(mirror, setup.viewer);
  // The eye is nearer than one diameter. Example: a diameter of 80 mm and a gap of 50 mm warn.
  if (gap < mirror.diameterMm) {
    warnings.push_back(
        {MessageId::kEyeClose,
         {NumberValue(gap), NumberValue(mirror.diameterMm), SettingValueOf(Setting::kEyeDistance),
          SettingValueOf(Setting::kEyeHeight)}});
  }
  return warnings;
}

std::vector<StudioMessage> LayoutWarningMessages(const PrintSetup& setup,
                                                 const PrintLayout& layout) {
  std::vector<StudioMessage> warnings;
  // The mirror's width across the line of sight is its diameter, whatever its kind.
  const double seen = setup.mirror.diameterMm;
  // A width the user set (nonzero) is never warned about. Example: a diameter of 80 mm gives a
  // threshold of 20 mm, so a 15 mm picture warns; the share is passed as a percentage, 25.
  if (!setup.pictureWidthMm && layout.pictureWidthMm < kLeastPictureShare * seen) {
    warnings.push_back(
        {MessageId::kSmallPicture,
         {NumberValue(layout.pictureWidthMm), NumberValue(seen),
          NumberValue(kLeastPictureShare * 100.0), SettingValueOf(Setting::kEyeHeight),
          SettingValueOf(Setting::kEyeDistance)}});
  }
  return warnings;
}

namespace {

// Each message's text, in the messages' order.
std::vector<std::string> InEnglish(const std::vector<StudioMessage>& messages) {
  std::vector<std::string> texts;
  for (const StudioMessage& message : messages) texts.push_back(MessageText(message));
  return texts;
}

}  // namespace

std::vector<std::string> SetupWarnings(const PrintSetup& setup) {
  return InEnglish(SetupWarningMessages(setup));
}

std::vector<std::string> LayoutWarnings(const PrintSetup& setup, const PrintLayout& layout) {
  return InEnglish(LayoutWarningMessages(setup, layout));
}

}  // namespace lustrowidy
