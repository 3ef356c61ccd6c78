// Paths through the mirror: images checked against a reflection worked out here by hand, the
// cut at the mirror's edge, and the dense error of whole drawings on every mirror.
#include "studio/path_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "studio/studio_fixtures.h"

namespace lustrowidy {
namespace {

struct V3 {
  double x, y, z;
};
V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(double s, V3 a) {
  return {s * a.x, s * a.y, s * a.z};
}
double Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The smallest positive root of a s^2 + b s + c.
std::optional<double> FirstRoot(double a, double b, double c) {
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0 || a == 0.0) return std::nullopt;
  const double r = std::sqrt(disc);
  for (const double s : {(-b - r) / (2.0 * a), (-b + r) / (2.0 * a)}) {
    if (s > 1e-9) return s;
  }
  return std::nullopt;
}

// Where the eye's ray through the drawing's point (x, y) lands on the sheet (mm from its
// top-left corner), worked out from the mirror as the user measured it: the ray met with the
// surface, mirrored about its normal, followed down to the paper.
std::optional<PathPoint> HandImage(const PrintPlan& plan, double width, double height, double x,
                                   double y) {
  const PixelRect& rect = plan.pictureRect;
  double cx = 0.0, cy = 0.0;
  ViewToCamera(plan, rect.x + x * rect.width / width, rect.y + y * rect.height / height, cx, cy);
  const Vector3 w = EyeRayDirection(plan.geometry, cx, cy);
  const Vector3 o = plan.geometry.scene.cameraOrigin;
  const V3 eye{o.x, o.y, o.z};
  const V3 d{w.x, w.y, w.z};
  const MirrorShape& m = plan.setup.mirror;
  const double r = m.diameterMm / 2.0;
  std::optional<double> s;
  V3 normal{};
  double bottom = 0.0, top = m.heightMm;
  switch (m.kind) {
    case StudioMirror::Cylinder:
      s = FirstRoot(d.x * d.x + d.z * d.z, 2.0 * (eye.x * d.x + eye.z * d.z),
                    eye.x * eye.x + eye.z * eye.z - r * r);
      break;
    case StudioMirror::Sphere: {
      const V3 e{eye.x, eye.y - m.centreHeightMm, eye.z};
      s = FirstRoot(1.0, 2.0 * Dot(e, d), Dot(e, e) - r * r);
      top = 1e300;
      break;
    }
    case StudioMirror::ConeApexUp:
    case StudioMirror::ConeApexDown: {
      const double apex = m.kind == StudioMirror::ConeApexUp ? m.heightMm : m.apexHeightMm;
      const double k = (r / m.heightMm) * (r / m.heightMm);
      const double ey = eye.y - apex;
      s = FirstRoot(d.x * d.x + d.z * d.z - k * d.y * d.y,
                    2.0 * (eye.x * d.x + eye.z * d.z - k * ey * d.y),
                    eye.x * eye.x + eye.z * eye.z - k * ey * ey);
      if (m.kind == StudioMirror::ConeApexDown) {
        bottom = m.apexHeightMm;
        top = m.apexHeightMm + m.heightMm;
      }
      break;
    }
  }
  if (!s) return std::nullopt;
  const V3 p = eye + *s * d;
  if (p.y < bottom || p.y > top) return std::nullopt;
  switch (m.kind) {
    case StudioMirror::Cylinder:
      normal = {p.x, 0.0, p.z};
      break;
    case StudioMirror::Sphere:
      normal = {p.x, p.y - m.centreHeightMm, p.z};
      break;
    default: {
      const double apex = m.kind == StudioMirror::ConeApexUp ? m.heightMm : m.apexHeightMm;
      const double k = (r / m.heightMm) * (r / m.heightMm);
      normal = {p.x, -k * (p.y - apex), p.z};
      break;
    }
  }
  normal = (1.0 / std::sqrt(Dot(normal, normal))) * normal;
  if (Dot(normal, d) > 0.0) normal = -1.0 * normal;
  const V3 reflected = d - 2.0 * Dot(d, normal) * normal;
  if (!(reflected.y < 0.0)) return std::nullopt;
  const V3 land = p + (-p.y / reflected.y) * reflected;
  // The mirror's axis stands at the footprint's centre; the sheet's y runs towards the eye (-z).
  const double pixelsPerMm = PixelsPerMm(plan.dpi);
  const double scale = plan.geometry.scene.planeScale;
  return PathPoint{plan.layout.marginMm + (plan.centreX + scale * land.x) / pixelsPerMm,
                   plan.layout.marginMm + (plan.centreY - scale * land.z) / pixelsPerMm};
}

// The distance from p to a path, its cubics followed at 2000 points each.
double DistanceToPath(const VectorPath& path, PathPoint p) {
  double best = 1e300;
  PathPoint from = path.start;
  for (const PathSegment& segment : path.segments) {
    const int steps = segment.kind == PathSegment::Kind::Cubic ? 2000 : 1;
    PathPoint previous = from;
    for (int k = 1; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps, s = 1.0 - t;
      PathPoint q = segment.end;
      if (segment.kind == PathSegment::Kind::Cubic) {
        q = {s * s * s * from.x + 3 * s * s * t * segment.control1.x +
                 3 * s * t * t * segment.control2.x + t * t * t * segment.end.x,
             s * s * s * from.y + 3 * s * s * t * segment.control1.y +
                 3 * s * t * t * segment.control2.y + t * t * t * segment.end.y};
      }
      const double dx = q.x - previous.x, dy = q.y - previous.y;
      const double l2 = dx * dx + dy * dy;
      const double u =
          l2 > 0 ? std::clamp(((p.x - previous.x) * dx + (p.y - previous.y) * dy) / l2, 0.0, 1.0)
                 : 0.0;
      best = std::min(best, std::hypot(p.x - previous.x - u * dx, p.y - previous.y - u * dy));
      previous = q;
    }
    from = segment.end;
  }
  return best;
}

VectorPath Line(PathPoint a, PathPoint b) {
  VectorPath path{a, {}, false};
  path.segments.push_back({PathSegment::Kind::Line, {}, {}, b});
  return path;
}

constexpr double kWidth = 400.0;  // the drawings' units
constexpr double kHeight = 300.0;

TEST(PathMapping, StraightLinesLandOnTheHandWorkedReflection) {
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    const PrintPlan plan = PlanDrawing(DefaultSetup(kind), kWidth, kHeight);
    const SheetMapping mapping(plan, kWidth, kHeight);
    // A slanting line across the drawing, kept off the cone's apex; a cubic mapping and a
    // straight one.
    const VectorPath line = Line({30.0, 40.0}, {370.0, 110.0});
    for (const bool cubics : {true, false}) {
      const MappedPaths mapped = MapPaths(mapping, {line}, {0.05, cubics});
      ASSERT_EQ(mapped.paths.size(), 1u);
      for (int k = 0; k <= 400; ++k) {
        const double t = k / 400.0;
        const auto hand = HandImage(plan, kWidth, kHeight, 30.0 + 340.0 * t, 40.0 + 70.0 * t);
        ASSERT_TRUE(hand) << t;
        ASSERT_LT(DistanceToPath(mapped.paths[0], *hand), 0.05 + 1e-3) << t;
      }
    }
    // The ends land exactly there.
    const MappedPaths mapped = MapPaths(mapping, {line});
    const auto first = HandImage(plan, kWidth, kHeight, 30.0, 40.0);
    EXPECT_NEAR(mapped.paths[0].start.x, first->x, 1e-3);
    EXPECT_NEAR(mapped.paths[0].start.y, first->y, 1e-3);
  }
}

TEST(PathMapping, TheLineOnTheAxisRayStaysOnTheAxis) {
  // The eye stands in the mirror's plane of symmetry and looks at the axis: the drawing's column
  // in that plane lands on the line through the footprint's centre towards the eye.
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    const PrintPlan plan = PlanDrawing(DefaultSetup(kind), kWidth, kHeight);
    const SheetMapping mapping(plan, kWidth, kHeight);
    const PixelRect& rect = plan.pictureRect;
    const double column = (static_cast<double>(plan.width / 2) - rect.x) * kWidth / rect.width;
    const MappedPaths mapped = MapPaths(mapping, {Line({column, 5.0}, {column, 95.0})}, {});
    ASSERT_FALSE(mapped.paths.empty());
    const double axisX = mapping.sheetOf(plan.centreX, plan.centreY).x;
    for (const VectorPath& path : mapped.paths) {
      EXPECT_NEAR(path.start.x, axisX, 1e-6);
      for (const PathSegment& segment : path.segments) {
        EXPECT_NEAR(segment.end.x, axisX, 1e-6);
        if (segment.kind == PathSegment::Kind::Cubic) {
          EXPECT_NEAR(segment.control1.x, axisX, 1e-6);
        }
      }
    }
    EXPECT_LT(MeasurePathError(mapping, {Line({column, 5.0}, {column, 95.0})}, mapped).largestMm,
              0.05);
  }
}

TEST(PathMapping, PathsBreakAtTheCylindersRims) {
  // The fitted view widened about its middle, on a sheet large enough for all the tube shows:
  // the drawing reaches past the tube's top rim and below its foot, where the eye sees the
  // paper itself, not the mirror.
  PrintSetup setup = DefaultSetup(StudioMirror::Cylinder);
  setup.sheet.paper = ParsePaper("A1");
  setup.dpi = 100.0;
  PrintPlan fitted = PlanDrawing(setup, kWidth, kHeight);
  PrintLayout layout = fitted.layout;
  CameraRect& frame = layout.picture;
  frame.left -= frame.width;
  frame.top += 2.0 * frame.height;
  frame.width *= 3.0;
  frame.height *= 5.0;
  const PrintPlan plan = ResolvePlan(setup, layout, setup.dpi, 1000, 750);
  const SheetMapping mapping(plan, kWidth, kHeight);
  const PixelRect& rect = plan.pictureRect;
  const double column = (static_cast<double>(plan.width / 2) - rect.x) * kWidth / rect.width;
  // Down the axis ray from top to bottom, and a V down past the foot and back up.
  VectorPath vee{{column - 20.0, 150.0}, {}, false};
  vee.segments.push_back({PathSegment::Kind::Line, {}, {}, {column, 299.0}});
  vee.segments.push_back({PathSegment::Kind::Line, {}, {}, {column + 20.0, 150.0}});
  const std::vector<VectorPath> drawing{Line({column, 1.0}, {column, 299.0}), vee};
  const MappedPaths mapped = MapPaths(mapping, drawing);
  ASSERT_EQ(mapped.paths.size(), 3u);
  // The top rim's front point, (0, H, -R), mirrors the eye across the plane z = -R: the ray
  // lands where the line from the mirrored eye through that point meets the paper.
  const Vector3 eye = plan.geometry.scene.cameraOrigin;
  const double radius = setup.mirror.diameterMm / 2.0;
  const double mirroredZ = -2.0 * radius - eye.z;
  const double rimZ = mirroredZ + (-radius - mirroredZ) * eye.y / (eye.y - setup.mirror.heightMm);
  const double scale = plan.geometry.scene.planeScale;
  const PathPoint topRim = mapping.sheetOf(plan.centreX, plan.centreY - scale * rimZ);
  const PathPoint foot = mapping.sheetOf(plan.centreX, plan.centreY + scale * radius);
  const VectorPath& axis = mapped.paths[0];
  EXPECT_NEAR(axis.start.x, topRim.x, 1e-3);
  EXPECT_NEAR(axis.start.y, topRim.y, 0.01);
  EXPECT_NEAR(axis.segments.back().end.x, foot.x, 1e-3);
  EXPECT_NEAR(axis.segments.back().end.y, foot.y, 0.01);
  // The V: two paths, one ending and one starting on the footprint's circle.
  for (const PathPoint at : {mapped.paths[1].segments.back().end, mapped.paths[2].start}) {
    const PathPoint centre = mapping.sheetOf(plan.centreX, plan.centreY);
    EXPECT_NEAR(std::hypot(at.x - centre.x, at.y - centre.y), radius, 0.01);
  }
  EXPECT_LT(MeasurePathError(mapping, drawing, mapped).largestMm, 0.05);
}

// A drawing with lines, curves, a circle and a zigzag over the whole picture, lines through its
// middle (where a cone's apex shows) included.
std::vector<VectorPath> TestDrawing() {
  std::vector<VectorPath> drawing;
  drawing.push_back(Line({0.0, 0.0}, {kWidth, kHeight}));
  drawing.push_back(Line({kWidth / 2.0, 0.0}, {kWidth / 2.0, kHeight}));
  drawing.push_back(Line({0.0, kHeight / 2.0}, {kWidth, kHeight / 2.0}));
  VectorPath frame{{1.0, 1.0}, {}, true};
  for (const PathPoint p : {PathPoint{kWidth - 1, 1.0}, PathPoint{kWidth - 1, kHeight - 1},
                            PathPoint{1.0, kHeight - 1}}) {
    frame.segments.push_back({PathSegment::Kind::Line, {}, {}, p});
  }
  drawing.push_back(frame);
  // A circle of four cubics round (130, 170).
  constexpr double k = 0.5522847498;
  const double cx = 130.0, cy = 170.0, r = 90.0;
  VectorPath circle{{cx + r, cy}, {}, true};
  circle.segments.push_back(
      {PathSegment::Kind::Cubic, {cx + r, cy + k * r}, {cx + k * r, cy + r}, {cx, cy + r}});
  circle.segments.push_back(
      {PathSegment::Kind::Cubic, {cx - k * r, cy + r}, {cx - r, cy + k * r}, {cx - r, cy}});
  circle.segments.push_back(
      {PathSegment::Kind::Cubic, {cx - r, cy - k * r}, {cx - k * r, cy - r}, {cx, cy - r}});
  circle.segments.push_back(
      {PathSegment::Kind::Cubic, {cx + k * r, cy - r}, {cx + r, cy - k * r}, {cx + r, cy}});
  drawing.push_back(circle);
  VectorPath wave{{20.0, 260.0}, {}, false};
  wave.segments.push_back(
      {PathSegment::Kind::Cubic, {120.0, 120.0}, {250.0, 340.0}, {380.0, 40.0}});
  drawing.push_back(wave);
  VectorPath zigzag{{200.0, 20.0}, {}, false};
  for (int i = 1; i <= 12; ++i) {
    zigzag.segments.push_back(
        {PathSegment::Kind::Line, {}, {}, {200.0 + 15.0 * i, i % 2 ? 60.0 : 20.0}});
  }
  drawing.push_back(zigzag);
  return drawing;
}

TEST(PathMapping, EveryPointDrawnIsWithinTheToleranceOfTheExactImage) {
  for (const StudioMirror kind : kEveryMirror) {
    for (const bool cubics : {true, false}) {
      SCOPED_TRACE(std::string(StudioMirrorName(kind)) + (cubics ? " cubics" : " lines"));
      const PrintPlan plan = PlanDrawing(DefaultSetup(kind), kWidth, kHeight);
      const SheetMapping mapping(plan, kWidth, kHeight);
      const std::vector<VectorPath> drawing = TestDrawing();
      const MappedPaths mapped = MapPaths(mapping, drawing, {0.05, cubics}, 2);
      const PathError error = MeasurePathError(mapping, drawing, mapped, 0.02);
      EXPECT_LE(error.largestMm, 0.05);
      EXPECT_EQ(error.unseen, 0u);
      EXPECT_GT(error.samples, 10000u);
      // A looser tolerance draws fewer pieces and keeps to it.
      const MappedPaths loose = MapPaths(mapping, drawing, {0.5, cubics});
      EXPECT_LE(MeasurePathError(mapping, drawing, loose, 0.1).largestMm, 0.5);
      std::size_t pieces = 0, loosePieces = 0;
      for (const auto& path : mapped.paths) pieces += path.segments.size();
      for (const auto& path : loose.paths) loosePieces += path.segments.size();
      EXPECT_LT(loosePieces, pieces);
    }
  }
}

TEST(PathMapping, ALineThroughTheConesApexBreaksAcrossItsRing) {
  // Seen from straight above, the apex shows in the middle of the drawing and the points round
  // it land on a ring: a line through it jumps from one side of the ring to the other.
  const PrintPlan plan = PlanDrawing(DefaultSetup(StudioMirror::ConeApexUp), kWidth, kHeight);
  const SheetMapping mapping(plan, kWidth, kHeight);
  double cx = 0.0, cy = 0.0;
  ASSERT_TRUE(ProjectToCamera(plan.geometry, plan.geometry.scene.coneApex, cx, cy));
  const double s2 = plan.geometry.scene.cameraScale;
  const PixelRect& rect = plan.pictureRect;
  const double apexX =
      (static_cast<double>(plan.width / 2) + s2 * cx - rect.x) * kWidth / rect.width;
  const double apexY = (plan.height * 0.5 - s2 * cy - rect.y) * kHeight / rect.height;
  const std::vector<VectorPath> drawing{
      Line({apexX - 100.0, apexY - 30.0}, {apexX + 100.0, apexY + 30.0})};
  const MappedPaths mapped = MapPaths(mapping, drawing);
  ASSERT_EQ(mapped.paths.size(), 2u);
  const PathPoint centre = mapping.sheetOf(plan.centreX, plan.centreY);
  const PathPoint a = mapped.paths[0].segments.back().end;
  const PathPoint b = mapped.paths[1].start;
  // Both ends on the ring, on opposite sides of the axis.
  EXPECT_NEAR(std::hypot(a.x - centre.x, a.y - centre.y),
              std::hypot(b.x - centre.x, b.y - centre.y), 0.05);
  EXPECT_LT((a.x - centre.x) * (b.x - centre.x), 0.0);
  EXPECT_LE(MeasurePathError(mapping, drawing, mapped).largestMm, 0.05);
}

TEST(PathMapping, TheMeasureSeesAPathMovedOffItsImage) {
  const PrintPlan plan = PlanDrawing(DefaultSetup(StudioMirror::Sphere), kWidth, kHeight);
  const SheetMapping mapping(plan, kWidth, kHeight);
  const std::vector<VectorPath> drawing = TestDrawing();
  MappedPaths mapped = MapPaths(mapping, drawing);
  // Both controls of one piece moved 0.2 mm across it: its middle moves 0.15 mm.
  bool moved = false;
  for (VectorPath& path : mapped.paths) {
    PathPoint from = path.start;
    for (PathSegment& segment : path.segments) {
      const double dx = segment.end.x - from.x, dy = segment.end.y - from.y;
      const double length = std::hypot(dx, dy);
      if (!moved && segment.kind == PathSegment::Kind::Cubic && length > 1.0) {
        for (PathPoint* control : {&segment.control1, &segment.control2}) {
          control->x += -dy / length * 0.2;
          control->y += dx / length * 0.2;
        }
        moved = true;
      }
      from = segment.end;
    }
  }
  ASSERT_TRUE(moved);
  const double error = MeasurePathError(mapping, drawing, mapped).largestMm;
  EXPECT_GT(error, 0.14);
  EXPECT_LT(error, 0.2);
}

}  // namespace
}  // namespace lustrowidy
