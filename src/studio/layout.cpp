// The layout search. The picture is centred on the eye's line of symmetry (the eye stands in
// front of the mirror's axis), so a frame is its top edge and its width. Grids of traced rays
// find the part of the mirror that reflects the sheet and a first frame; exact traces of the
// frame's edges and inside then settle its size. Where the anamorphosis lands follows the frame:
// the mirror's place is whatever centres it on the printable area, unless the user fixed it.
#include "studio/layout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "imaging/clamped_int.h"
#include "studio/print_settings.h"
#include "studio/setup_warnings.h"
#include "studio/studio_error.h"
#include "studio/studio_scene.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Camera-plane half extent used when the mirror surrounds the eye's whole field: about 80
// degrees from the line of sight.
constexpr double kWideField = 17.0;

// Where the anamorphosis lands, relative to the mirror's centre on the sheet: u to the right,
// v down the sheet (towards the eye), in millimetres.
struct Bounds {
  double uMin = kInfinity;
  double uMax = -kInfinity;
  double vMin = kInfinity;
  double vMax = -kInfinity;

  void add(double u, double v) {
    uMin = std::min(uMin, u);
    uMax = std::max(uMax, u);
    vMin = std::min(vMin, v);
    vMax = std::max(vMax, v);
  }
};

// Where the anamorphosis may lie: the printable area above the legend, less a gap at its edges,
// with the mirror's centre fixed on it or free.
struct Room {
  double width = 0.0;
  double height = 0.0;
  double footprint = 0.0;  // the mirror's footprint radius, which must lie in the room too
  const PointMm* mirror = nullptr;

  bool fits(Bounds bounds) const {
    bounds.add(-footprint, -footprint);
    bounds.add(footprint, footprint);
    if (mirror) {
      return mirror->x + bounds.uMin >= kEdgeGapMm &&
             mirror->x + bounds.uMax <= width - kEdgeGapMm &&
             mirror->y + bounds.vMin >= kEdgeGapMm &&
             mirror->y + bounds.vMax <= height - kEdgeGapMm;
    }
    return bounds.uMax - bounds.uMin <= width - 2.0 * kEdgeGapMm &&
           bounds.vMax - bounds.vMin <= height - 2.0 * kEdgeGapMm;
  }

  // The mirror's centre that puts these bounds in the middle of the room.
  PointMm centre(Bounds bounds) const {
    if (mirror) return *mirror;
    bounds.add(-footprint, -footprint);
    bounds.add(footprint, footprint);
    return {(width - (bounds.uMax - bounds.uMin)) / 2.0 - bounds.uMin,
            (height - (bounds.vMax - bounds.vMin)) / 2.0 - bounds.vMin};
  }

  bool lands(const PlaneLanding& ray, const PointMm& centre) const {
    const double x = centre.x + ray.u;
    const double y = centre.y + ray.v;
    return x >= 0.0 && x <= width && y >= 0.0 && y <= height;
  }
};

// Where the rays closest round the cone's apex land: the apex has no normal, and the rays
// beside it land on a whole ring (the outer rim of a cone's anamorphosis), which no grid of
// rays samples whole.
struct ApexRing {
  bool present = false;
  double x = 0.0;  // the apex in the camera plane
  double y = 0.0;
  Bounds bounds;

  bool inside(const CameraRect& frame) const {
    return present && x >= frame.left && x <= frame.left + frame.width && y <= frame.top &&
           y >= frame.top - frame.height;
  }
};

ApexRing RingRoundApex(const MirrorShape& mirror, const StudioGeometry& geometry, double extent) {
  ApexRing ring;
  if (mirror.kind != StudioMirror::ConeApexUp && mirror.kind != StudioMirror::ConeApexDown) {
    return ring;
  }
  if (!ProjectToCamera(geometry, geometry.scene.coneApex, ring.x, ring.y)) return ring;
  constexpr int kDirections = 64;
  const double radius = 1e-4 * extent;
  for (int k = 0; k < kDirections; ++k) {
    const double angle = 2.0 * std::numbers::pi * k / kDirections;
    const PlaneLanding ray =
        TraceEyeRay(geometry, ring.x + radius * std::cos(angle), ring.y + radius * std::sin(angle));
    if (!ray.valid) continue;
    ring.present = true;
    ring.bounds.add(ray.u, ray.v);
  }
  return ring;
}

void Include(Bounds& bounds, const Bounds& more) {
  bounds.add(more.uMin, more.vMin);
  bounds.add(more.uMax, more.vMax);
}

// Eye rays over a rectangle of the camera plane symmetric about x = 0: n x n of them (n odd, so
// the middle column is x = 0), row 0 at the top.
struct RayGrid {
  int n = 0;
  double halfWidth = 0.0;
  double top = 0.0;
  double dx = 0.0;
  double dy = 0.0;
  std::vector<PlaneLanding> rays;

  double x(int column) const { return -halfWidth + column * dx; }
  double y(int row) const { return top - row * dy; }
  const PlaneLanding& at(int row, int column) const {
    return rays[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) +
                static_cast<std::size_t>(column)];
  }
};

// A ray that misses because it meets a single point without a normal (the cone's apex) is
// traced again a hair's breadth away: the point is no edge of what the mirror shows.
PlaneLanding TraceNear(const StudioGeometry& geometry, double x, double y, double step) {
  const PlaneLanding ray = TraceEyeRay(geometry, x, y);
  if (ray.valid) return ray;
  return TraceEyeRay(geometry, x + 1e-3 * step, y + 1e-3 * step);
}

RayGrid ScanGrid(const StudioGeometry& geometry, double halfWidth, double top, double bottom,
                 int n) {
  RayGrid grid;
  grid.n = n;
  grid.halfWidth = halfWidth;
  grid.top = top;
  grid.dx = 2.0 * halfWidth / (n - 1);
  grid.dy = (top - bottom) / (n - 1);
  grid.rays.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  ForEachItem(n, 0, [&](int row) {
    for (int column = 0; column < n; ++column) {
      grid.rays[static_cast<std::size_t>(row) * n + column] =
          TraceNear(geometry, grid.x(column), grid.y(row), grid.dx);
    }
  });
  return grid;
}

// The smallest rectangle holding the valid rays of a grid, or none.
struct Extent {
  bool any = false;
  double halfWidth = 0.0;
  double top = -kInfinity;
  double bottom = kInfinity;
  double shownWidth = 0.0;  // the valid rays' extent itself, before any margin
  double shownHeight = 0.0;
};

template <typename Keep>
Extent ValidExtent(const RayGrid& grid, Keep keep) {
  Extent extent;
  for (int row = 0; row < grid.n; ++row) {
    for (int column = 0; column < grid.n; ++column) {
      if (!keep(grid.at(row, column))) continue;
      extent.any = true;
      extent.halfWidth = std::max(extent.halfWidth, std::fabs(grid.x(column)));
      extent.top = std::max(extent.top, grid.y(row));
      extent.bottom = std::min(extent.bottom, grid.y(row));
    }
  }
  return extent;
}

// The mirror's bounding box, corner by corner.
void MirrorBox(const MirrorShape& mirror, Vector3 corners[8]) {
  double bottom = 0.0;
  double top = 0.0;
  MirrorExtent(mirror, bottom, top);
  const double radius = mirror.diameterMm / 2.0;
  for (int k = 0; k < 8; ++k) {
    corners[k] =
        MakeVector(k & 1 ? radius : -radius, k & 2 ? top : bottom, k & 4 ? radius : -radius);
  }
}

// The part of the eye's view where the mirror reflects the sheet, scanned coarsely over the
// mirror's bounding box.
Extent ScanMirror(const MirrorShape& mirror, const StudioGeometry& geometry) {
  Vector3 corners[8];
  MirrorBox(mirror, corners);
  double halfWidth = 0.0;
  double top = -kInfinity;
  double bottom = kInfinity;
  for (const Vector3& corner : corners) {
    double x = 0.0;
    double y = 0.0;
    if (!ProjectToCamera(geometry, corner, x, y) || std::fabs(x) > kWideField ||
        std::fabs(y) > kWideField) {
      halfWidth = kWideField;
      top = kWideField;
      bottom = -kWideField;
      break;
    }
    halfWidth = std::max(halfWidth, std::fabs(x));
    top = std::max(top, y);
    bottom = std::min(bottom, y);
  }
  const double pad = 0.05 * std::max(2.0 * halfWidth, top - bottom);
  const RayGrid grid = ScanGrid(geometry, halfWidth + pad, top + pad, bottom - pad, 65);
  Extent extent = ValidExtent(grid, [](const PlaneLanding& ray) { return ray.valid; });
  extent.shownWidth = 2.0 * extent.halfWidth;
  extent.shownHeight = extent.top - extent.bottom;
  // One coarse step around what was found, so the fine grid holds the region's edges.
  extent.halfWidth = std::min(extent.halfWidth + grid.dx, grid.halfWidth);
  extent.top = std::min(extent.top + grid.dy, grid.top);
  extent.bottom = std::max(extent.bottom - grid.dy, grid.y(grid.n - 1));
  return extent;
}

// The mirror reflects none of the sheet from this eye: thrown inside the search, said with the
// change that works by LayoutPrint.
struct NoView {};

[[noreturn]] void NothingInView() {
  throw NoView{};
}

// The eye's target moved to where the ray through (0, y) meets the mirror.
Vector3 TargetAlong(const StudioGeometry& geometry, double y, Vector3 fallback) {
  const PlaneLanding ray = TraceEyeRay(geometry, 0.0, y);
  return ray.valid ? ray.mirrorPoint : fallback;
}

// The frame of a picture of this aspect with its top edge at top and this width, centred.
CameraRect Frame(double top, double width, double aspect) {
  return {-width / 2.0, top, width, width / aspect};
}

// Exact check of a frame: every ray of a grid over it meets the mirror and reflects onto the
// sheet, and what its edges and inside reflect fits the room. The grid's rows and the four
// edges are traced side by side, each into bounds of its own (their union does not depend on
// the order).
bool FrameFits(const StudioGeometry& geometry, const CameraRect& frame, const Room& room,
               const ApexRing& ring, Bounds* found = nullptr) {
  constexpr int kInside = 15;
  constexpr int kEdge = 64;
  const double step = frame.width / kEdge;
  const auto insideRow = [&](int row, Bounds& bounds) {
    for (int column = 0; column < kInside; ++column) {
      const double x = frame.left + frame.width * column / (kInside - 1);
      const double y = frame.top - frame.height * row / (kInside - 1);
      const PlaneLanding ray = TraceNear(geometry, x, y, step);
      if (!ray.valid) return false;
      bounds.add(ray.u, ray.v);
    }
    return true;
  };
  // An edge, refined where its reflection moves fast (towards a mirror's silhouette) until
  // neighbouring rays land within a millimetre: the anamorphosis's outline, which holds its
  // extremes.
  constexpr double kOutlineStepMm = 1.0;
  constexpr int kDeepest = 10;
  const double corners[5][2] = {{frame.left, frame.top},
                                {frame.left + frame.width, frame.top},
                                {frame.left + frame.width, frame.top - frame.height},
                                {frame.left, frame.top - frame.height},
                                {frame.left, frame.top}};
  struct Piece {
    double t0, t1;
    PlaneLanding start, end;
    int depth;
  };
  const auto edge = [&](int side, Bounds& bounds) {
    const double* from = corners[side];
    const double* to = corners[side + 1];
    const auto land = [&](double t) {
      return TraceNear(geometry, from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
                       step);
    };
    std::vector<Piece> pieces;
    PlaneLanding previous = land(0.0);
    if (!previous.valid) return false;
    bounds.add(previous.u, previous.v);
    for (int k = 1; k <= kEdge; ++k) {
      const double t0 = static_cast<double>(k - 1) / kEdge;
      const double t1 = static_cast<double>(k) / kEdge;
      const PlaneLanding end = land(t1);
      if (!end.valid) return false;
      bounds.add(end.u, end.v);
      pieces.push_back({t0, t1, previous, end, 0});
      while (!pieces.empty()) {
        const Piece piece = pieces.back();
        pieces.pop_back();
        if (piece.depth == kDeepest || std::hypot(piece.end.u - piece.start.u,
                                                  piece.end.v - piece.start.v) <= kOutlineStepMm) {
          continue;
        }
        const double middle = (piece.t0 + piece.t1) / 2.0;
        const PlaneLanding between = land(middle);
        if (!between.valid) return false;
        bounds.add(between.u, between.v);
        pieces.push_back({middle, piece.t1, between, piece.end, piece.depth + 1});
        pieces.push_back({piece.t0, middle, piece.start, between, piece.depth + 1});
      }
      previous = end;
    }
    return true;
  };

  Bounds parts[kInside + 4];
  std::atomic<bool> fails{false};
  ForEachItem(kInside + 4, 0, [&](int item) {
    if (fails) return;  // the answer is known
    const bool valid =
        item < kInside ? insideRow(item, parts[item]) : edge(item - kInside, parts[item]);
    if (!valid) fails = true;
  });
  if (fails) return false;
  Bounds bounds;
  for (const Bounds& part : parts) Include(bounds, part);
  if (ring.inside(frame)) Include(bounds, ring.bounds);
  if (found) *found = bounds;
  return room.fits(bounds);
}

// The grid search for frames whose edges lie on grid lines: for each top row the widest frame
// (2k cells) whose cells all reflect the sheet and whose edges' reflection fits the room.
class FrameSearch {
 public:
  FrameSearch(const RayGrid& grid, double aspect, const Room& room, const ApexRing& ring)
      : grid_(grid), aspect_(aspect), room_(room), ring_(ring), cells_(grid.n - 1) {
    // Prefix sums of the cells with a ray that misses.
    bad_.assign(static_cast<std::size_t>((cells_ + 1) * (cells_ + 1)), 0);
    for (int r = 0; r < cells_; ++r) {
      for (int c = 0; c < cells_; ++c) {
        const bool missing = !grid.at(r, c).valid || !grid.at(r, c + 1).valid ||
                             !grid.at(r + 1, c).valid || !grid.at(r + 1, c + 1).valid;
        badAt(r + 1, c + 1) = badAt(r, c + 1) + badAt(r + 1, c) - badAt(r, c) + (missing ? 1 : 0);
      }
    }
  }

  int middle() const { return cells_ / 2; }
  // Cell rows a frame 2k cells wide covers.
  int rows(int k) const {
    return ClampedTo(std::ceil(2.0 * k * grid_.dx / aspect_ / grid_.dy - 1e-9));
  }

  bool fits(int top, int k) const {
    const int bottom = top + rows(k);
    const int left = middle() - k;
    const int right = middle() + k;
    if (k <= 0 || left < 0 || right > cells_ || bottom > cells_) return false;
    const int missing =
        badAt(bottom, right) - badAt(top, right) - badAt(bottom, left) + badAt(top, left);
    if (missing != 0) return false;
    Bounds bounds;
    for (int c = left; c <= right; ++c) {
      add(bounds, top, c);
      add(bounds, bottom, c);
    }
    for (int r = top; r <= bottom; ++r) {
      add(bounds, r, left);
      add(bounds, r, right);
    }
    const CameraRect cells{grid_.x(left), grid_.y(top), grid_.x(right) - grid_.x(left),
                           grid_.y(top) - grid_.y(bottom)};
    if (ring_.inside(cells)) Include(bounds, ring_.bounds);
    return room_.fits(bounds);
  }

  // The widest k for this top row (0 when none fits); feasibility shrinks with k.
  int widest(int top) const {
    int lo = 0;
    int hi = middle();
    while (lo < hi) {
      const int k = (lo + hi + 1) / 2;
      if (fits(top, k)) {
        lo = k;
      } else {
        hi = k - 1;
      }
    }
    return lo;
  }

  CameraRect frame(int top, int k) const {
    return Frame(grid_.y(top), 2.0 * k * grid_.dx, aspect_);
  }

 private:
  int& badAt(int r, int c) { return bad_[static_cast<std::size_t>(r * (cells_ + 1) + c)]; }
  int badAt(int r, int c) const { return bad_[static_cast<std::size_t>(r * (cells_ + 1) + c)]; }
  void add(Bounds& bounds, int r, int c) const {
    const PlaneLanding& ray = grid_.at(r, c);
    bounds.add(ray.u, ray.v);
  }

  const RayGrid& grid_;
  double aspect_;
  const Room& room_;
  const ApexRing& ring_;
  int cells_;
  std::vector<int> bad_;
};

// The largest width (between lo, which fits, and hi, which does not) of frames with this top.
double WidestExact(const StudioGeometry& geometry, double top, double lo, double hi, double aspect,
                   const Room& room, const ApexRing& ring) {
  for (int step = 0; step < 11; ++step) {
    const double mid = (lo + hi) / 2.0;
    if (FrameFits(geometry, Frame(top, mid, aspect), room, ring)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// A frame slightly smaller about its centre, so that rounding it to the pixels of a view never
// takes it past what was checked.
CameraRect Shrunk(const CameraRect& frame) {
  constexpr double kShrink = 0.995;
  const double cy = frame.top - frame.height / 2.0;
  return {frame.left * kShrink, cy + frame.height * kShrink / 2.0, frame.width * kShrink,
          frame.height * kShrink};
}

struct Fitted {
  bool found = false;
  CameraRect frame;
  Bounds bounds;
};

// The largest frame ("fit") for one eye target.
Fitted FitFrame(const StudioGeometry& geometry, const Extent& region, double aspect,
                const Room& room, const PrintSetup& setup) {
  constexpr int kFine = 97;
  const RayGrid grid = ScanGrid(geometry, region.halfWidth, region.top, region.bottom, kFine);
  const ApexRing ring = RingRoundApex(setup.mirror, geometry, region.top - region.bottom);
  const FrameSearch search(grid, aspect, room, ring);
  Fitted fitted;
  int bestTop = -1;
  int bestK = 0;
  for (int top = 0; top < grid.n - 1; ++top) {
    const int k = search.widest(top);
    if (k > bestK) {
      bestK = k;
      bestTop = top;
    }
  }
  if (bestTop < 0) return fitted;
  const CameraRect first = search.frame(bestTop, bestK);
  double width = first.width;
  if (FrameFits(geometry, first, room, ring)) {
    width = WidestExact(geometry, first.top, width, width * 1.25, aspect, room, ring);
  } else {
    width = WidestExact(geometry, first.top, 0.0, width, aspect, room, ring);
  }
  fitted.frame = Shrunk(Frame(first.top, width, aspect));
  fitted.found = width > 0.0 && FrameFits(geometry, fitted.frame, room, ring, &fitted.bounds);
  return fitted;
}

// The frame covering every part of the mirror that reflects the room, for "fill".
CameraRect CoveringFrame(const StudioGeometry& geometry, const Extent& region, double aspect,
                         const Room& room, const PointMm& centre) {
  constexpr int kFine = 97;
  const RayGrid grid = ScanGrid(geometry, region.halfWidth, region.top, region.bottom, kFine);
  Extent shown = ValidExtent(
      grid, [&](const PlaneLanding& ray) { return ray.valid && room.lands(ray, centre); });
  // Grid steps around it, so the frame covers the region between the rays found.
  const double halfWidth = shown.halfWidth + grid.dx;
  const double top = shown.top + grid.dy;
  const double bottom = shown.bottom - grid.dy;
  double width = 2.0 * halfWidth;
  double height = top - bottom;
  if (width / height > aspect) {
    height = width / aspect;
  } else {
    width = height * aspect;
  }
  const double cy = (top + bottom) / 2.0;
  return {-width / 2.0, cy + height / 2.0, width, height};
}

// How wide a frame shows as the eye sees it, in millimetres at the mirror's axis: its angle
// across (between the rays through the middles of its left and right edges) times the eye's
// distance to where its middle's line of sight meets the axis (the eye's target when the eye
// stands on the axis).
double ApparentWidthMm(const StudioGeometry& geometry, const PrintLayout& layout,
                       const CameraRect& frame) {
  const double cy = frame.top - frame.height / 2.0;
  const Vector3 d = EyeRayDirection(geometry, frame.left + frame.width / 2.0, cy);
  const Vector3& e = layout.eye;
  // The point (0, t, 0) of the axis nearest the line e + s d.
  const double a = Dot(d, d);
  const double across = a - d.y * d.y;
  Vector3 onAxis = layout.target;
  if (std::hypot(e.x, e.z) > 1e-9 && across > 1e-12 * a) {
    const double t = (a * e.y - d.y * Dot(d, e)) / across;
    onAxis = MakeVector(0.0, t, 0.0);
  }
  const Vector3 sight = Difference(onAxis, e);
  return std::sqrt(Dot(sight, sight)) * frame.width / std::hypot(cy, 3.0);  // plane at depth 3
}

struct Candidate {
  bool found = false;
  PrintLayout layout;
  double regionWidthMm = 0.0;  // how wide the part of the mirror that reflects the sheet shows
  double chosenWidthMm = 0.0;  // the picture's width before a fixed width replaced it
};

Candidate LayoutOnSheet(const PrintSetup& setup, double aspect, Orientation orientation) {
  Candidate candidate;
  PrintLayout& layout = candidate.layout;
  const Sheet& sheet = setup.sheet;
  layout.orientation = orientation;
  const bool portrait = orientation == Orientation::Portrait;
  layout.paperWidthMm = portrait ? sheet.paper.shortMm : sheet.paper.longMm;
  layout.paperHeightMm = portrait ? sheet.paper.longMm : sheet.paper.shortMm;
  layout.marginMm = sheet.marginMm;
  layout.printableWidthMm = layout.paperWidthMm - 2.0 * sheet.marginMm;
  layout.printableHeightMm = layout.paperHeightMm - 2.0 * sheet.marginMm;
  layout.legendMm = setup.marks ? kLegendStripMm : 0.0;

  Room room;
  room.width = layout.printableWidthMm;
  room.height = layout.printableHeightMm - layout.legendMm;
  room.footprint = FootprintRadiusMm(setup.mirror);
  PointMm fixedCentre;
  if (setup.mirrorCentreMm) {
    fixedCentre = {setup.mirrorCentreMm->x - sheet.marginMm,
                   setup.mirrorCentreMm->y - sheet.marginMm};
    room.mirror = &fixedCentre;
    const double r = room.footprint;
    if (fixedCentre.x - r < 0.0 || fixedCentre.x + r > room.width || fixedCentre.y - r < 0.0 ||
        fixedCentre.y + r > room.height) {
      return candidate;  // the caller says what to change
    }
  }

  layout.eye = MakeVector(0.0, setup.viewer.heightMm, 0.0 - setup.viewer.distanceMm);
  Vector3 corners[8];
  MirrorBox(setup.mirror, corners);
  layout.target = MakeVector(0.0, (corners[0].y + corners[2].y) / 2.0, 0.0);
  StudioGeometry geometry = MakeGeometry(setup.mirror, layout.eye, layout.target);
  Extent region = ScanMirror(setup.mirror, geometry);
  if (!region.any) NothingInView();
  const Vector3 sightLine = Difference(layout.target, layout.eye);
  // The widest picture the region's extent could hold, were all of it usable.
  candidate.regionWidthMm = std::min(region.shownWidth, region.shownHeight * aspect) / 3.0 *
                            std::sqrt(Dot(sightLine, sightLine));

  // Look at the middle of what the mirror shows of the sheet, then at the middle of the frame,
  // so that the picture sits in the middle of the eye's view. An eye straight above the axis
  // already looks at the middle.
  const bool aboveAxis = setup.viewer.distanceMm == 0.0;
  Fitted fitted;
  for (int pass = 0; pass < 2; ++pass) {
    if (!aboveAxis) {
      const double middle = pass == 0 ? (region.top + region.bottom) / 2.0
                                      : fitted.frame.top - fitted.frame.height / 2.0;
      layout.target = TargetAlong(geometry, middle, layout.target);
      geometry = MakeGeometry(setup.mirror, layout.eye, layout.target);
      region = ScanMirror(setup.mirror, geometry);
      if (!region.any) NothingInView();
    }
    fitted = FitFrame(geometry, region, aspect, room, setup);
    if (!fitted.found) return candidate;
    if (aboveAxis) break;
  }
  layout.mirrorCentreMm = room.centre(fitted.bounds);
  layout.picture = fitted.frame;
  if (setup.fitting == Fitting::Fill) {
    layout.picture = CoveringFrame(geometry, region, aspect, room, layout.mirrorCentreMm);
  }
  layout.pictureWidthMm = ApparentWidthMm(geometry, layout, layout.picture);
  candidate.chosenWidthMm = layout.pictureWidthMm;
  if (setup.pictureWidthMm && MmText(*setup.pictureWidthMm) != MmText(layout.pictureWidthMm)) {
    // A fixed width scales the frame about its centre (a width as the summary gives it keeps
    // the frame as it is, so it gives the same print). A picture that fills may take any
    // width; one that fits must still show whole and keep its anamorphosis on the room.
    const double scale = *setup.pictureWidthMm / layout.pictureWidthMm;
    const CameraRect& frame = layout.picture;
    const double cy = frame.top - frame.height / 2.0;
    layout.picture = {frame.left * scale, cy + frame.height * scale / 2.0, frame.width * scale,
                      frame.height * scale};
    if (setup.fitting == Fitting::Fit) {
      // The mirror stays where the largest picture put it while the smaller picture's
      // anamorphosis lies on the room there; a larger one is centred on the room.
      const ApexRing ring = RingRoundApex(setup.mirror, geometry, region.top - region.bottom);
      Room here = room;
      here.mirror = &layout.mirrorCentreMm;
      Bounds bounds;
      if (!FrameFits(geometry, layout.picture, here, ring, &bounds)) {
        if (!FrameFits(geometry, layout.picture, room, ring, &bounds)) return candidate;
        layout.mirrorCentreMm = room.centre(bounds);
      }
    }
    layout.pictureWidthMm = ApparentWidthMm(geometry, layout, layout.picture);
  }
  candidate.found = true;
  return candidate;
}

// Why a setup has no layout, or kNone.
enum class Failure { kNone, kNothingInView, kTooLittle, kNoFit, kMirrorAt, kPictureWidth };

struct Attempt {
  Failure failure = Failure::kNone;
  PrintLayout layout;
  double widthMm = 0.0;  // the widest picture the mirror could show (kTooLittle)
};

// A picture a tenth of the mirror wide (and at least 2 mm) is the least worth printing.
double LeastPictureMm(const PrintSetup& setup) {
  return std::max(2.0, 0.1 * setup.mirror.diameterMm);
}

// The layout of a checked setup, or why there is none.
Attempt TryLayout(const PrintSetup& setup, double pictureAspect) {
  // Both orientations side by side when either may serve; each keeps its own failure, and
  // they are taken in the order portrait, landscape, as one after the other would.
  const Orientation orientations[2] = {Orientation::Portrait, Orientation::Landscape};
  Candidate candidates[2];
  std::exception_ptr failures[2];
  const auto wanted = [&](int k) {
    return setup.sheet.orientation == Orientation::Auto ||
           setup.sheet.orientation == orientations[k];
  };
  ForEachItem(2, 0, [&](int k) {
    if (!wanted(k)) return;
    try {
      candidates[k] = LayoutOnSheet(setup, pictureAspect, orientations[k]);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  });
  Attempt attempt;
  Candidate best;
  double regionWidthMm = 0.0;
  for (int k = 0; k < 2; ++k) {
    if (!wanted(k)) continue;
    if (failures[k]) {
      try {
        std::rethrow_exception(failures[k]);
      } catch (const NoView&) {
        attempt.failure = Failure::kNothingInView;
        return attempt;
      }
    }
    const Candidate& candidate = candidates[k];
    regionWidthMm = std::max(regionWidthMm, candidate.regionWidthMm);
    // The orientation that gives the larger picture, whatever width the user fixed.
    if (candidate.found && (!best.found || candidate.chosenWidthMm > best.chosenWidthMm * 1.0001)) {
      best = candidate;
    }
  }
  const double least = LeastPictureMm(setup);
  if (best.found) {
    attempt.layout = best.layout;
    if (!setup.pictureWidthMm && best.layout.pictureWidthMm < least) {
      attempt.failure = Failure::kTooLittle;
      attempt.widthMm = best.layout.pictureWidthMm;
    }
    return attempt;
  }
  if (setup.mirrorCentreMm) {
    attempt.failure = Failure::kMirrorAt;
  } else if (setup.pictureWidthMm) {
    attempt.failure = Failure::kPictureWidth;
  } else if (regionWidthMm < least) {
    attempt.failure = Failure::kTooLittle;
    attempt.widthMm = regionWidthMm;
  } else {
    attempt.failure = Failure::kNoFit;
  }
  return attempt;
}

// Whether a changed setup lays out with a picture at least leastMm wide; a setup its checks
// refuse does not.
bool Works(const PrintSetup& setup, double pictureAspect, const std::stop_token& stop,
           double leastMm = 0.0) {
  if (stop.stop_requested()) throw RenderCancelled();
  try {
    CheckSetup(setup);
  } catch (const StudioError&) {
    return false;
  }
  const Attempt attempt = TryLayout(setup, pictureAspect);
  return attempt.failure == Failure::kNone && attempt.layout.pictureWidthMm >= leastMm;
}

// The value of one of the eye's coordinates (its height or its distance from the axis) nearest
// to the setup's (by ratio), the other kept, for which the same layout search succeeds with a
// picture at least leastMm wide, or none. Values a quarter apart are tried in turn above and
// below, from a sixteenth of the setup's value up to sixteen times it or four times the larger
// of the eye's other coordinate and the mirror's top; halving the last step settles the edge of
// the values that work, and a round number past the edge that still works is given. A distance
// is sought down to the mirror's radius, and one of 0 (the eye above the axis) starts from the
// mirror's diameter.
std::optional<double> WorkingEyePlace(const PrintSetup& setup, double Viewer::*coordinate,
                                      double pictureAspect, const std::stop_token& stop,
                                      double leastMm) {
  const bool height = coordinate == &Viewer::heightMm;
  const PrintSetting& range = SettingOf(height ? Setting::kEyeHeight : Setting::kEyeDistance);
  const double other = height ? setup.viewer.distanceMm : setup.viewer.heightMm;
  const double start =
      setup.viewer.*coordinate > 0.0 ? setup.viewer.*coordinate : setup.mirror.diameterMm;
  PrintSetup trial = setup;
  const auto works = [&](double value) {
    if (!InRange(range, value)) return false;
    trial.viewer.*coordinate = value;
    return Works(trial, pictureAspect, stop, leastMm);
  };
  double bottom = 0.0;
  double top = 0.0;
  MirrorExtent(setup.mirror, bottom, top);
  const double highest = std::max(16.0 * start, 4.0 * std::max(other, top));
  const double lowest =
      height ? start / 16.0 : std::min(start / 16.0, setup.mirror.diameterMm / 2.0);
  constexpr double kStep = 1.25;
  double failing = start;
  double found = 0.0;
  for (double up = start * kStep, down = start / kStep;
       found == 0.0 && (up <= highest || down >= lowest); up *= kStep, down /= kStep) {
    if (up <= highest && works(up)) {
      found = up;
      failing = up / kStep;
    } else if (down >= lowest && works(down)) {
      found = down;
      failing = down * kStep;
    }
  }
  if (found == 0.0) return std::nullopt;
  for (int k = 0; k < 6; ++k) {
    const double middle = std::sqrt(found * failing);
    if (works(middle)) {
      found = middle;
    } else {
      failing = middle;
    }
  }
  // Rounded away from the failing side to 10 mm (1 mm under 100 mm), if that still works.
  const double unit = found >= 100.0 ? 10.0 : 1.0;
  const double round =
      found > failing ? std::ceil(found / unit) * unit : std::floor(found / unit) * unit;
  if (round != found && works(round)) return round;
  return found;
}

// The smallest A-series sheet larger than the setup's on which it lays out, or none.
std::optional<PaperSize> WorkingPaper(const PrintSetup& setup, double pictureAspect,
                                      const std::stop_token& stop) {
  const PaperSize& paper = setup.sheet.paper;
  PrintSetup trial = setup;
  for (const PaperSize& named : NamedPapers()) {
    if (named.name.front() != 'A') continue;  // the A series, A5 to A0
    trial.sheet.paper = named;
    if (trial.sheet.paper.shortMm < paper.shortMm || trial.sheet.paper.longMm < paper.longMm ||
        trial.sheet.paper.shortMm * trial.sheet.paper.longMm <= paper.shortMm * paper.longMm) {
      continue;
    }
    if (Works(trial, pictureAspect, stop)) return trial.sheet.paper;
  }
  return std::nullopt;
}

// The change of eye height that works, as the end of a message; where no height works at the
// eye's distance, the change of distance that works at its height. The value sought is one at
// which the picture shows at least kLeastPictureShare of the mirror's width (no warning then);
// failing that, any at which it prints.
StudioMessage EyeHeightRemedy(const PrintSetup& setup, double pictureAspect,
                              const std::stop_token& stop) {
  const auto search = [&](double Viewer::*coordinate) {
    auto found = WorkingEyePlace(setup, coordinate, pictureAspect, stop,
                                 kLeastPictureShare * setup.mirror.diameterMm);
    if (!found) found = WorkingEyePlace(setup, coordinate, pictureAspect, stop, 0.0);
    return found;
  };
  const MessageValue distance = NumberValue(setup.viewer.distanceMm);
  const MessageValue height = NumberValue(setup.viewer.heightMm);
  const MessageValue eyeHeight = SettingValueOf(Setting::kEyeHeight);
  const MessageValue eyeDistance = SettingValueOf(Setting::kEyeDistance);
  if (const auto found = search(&Viewer::heightMm)) {
    const bool higher = *found > setup.viewer.heightMm;
    return {higher ? MessageId::kRemedyRaise : MessageId::kRemedyLower,
            {NumberValue(*found), eyeHeight, eyeDistance, distance}};
  }
  if (const auto found = search(&Viewer::distanceMm)) {
    const bool further = *found > setup.viewer.distanceMm;
    return {further ? MessageId::kRemedyFurther : MessageId::kRemedyNearer,
            {eyeHeight, eyeDistance, distance, NumberValue(*found), height}};
  }
  return {MessageId::kRemedyNoHeight, {eyeHeight, eyeDistance, distance, height}};
}

}  // namespace

std::optional<PrintLayout> LayoutIfAny(const PrintSetup& setup, double pictureAspect) {
  try {
    CheckSetup(setup);
  } catch (const StudioError&) {
    return std::nullopt;
  }
  if (!(pictureAspect > 0.0) || !std::isfinite(pictureAspect)) return std::nullopt;
  const Attempt attempt = TryLayout(setup, pictureAspect);
  if (attempt.failure != Failure::kNone) return std::nullopt;
  return attempt.layout;
}

PrintLayout LayoutPrint(const PrintSetup& setup, double pictureAspect,
                        const std::stop_token& stop) {
  CheckSetup(setup);
  if (!(pictureAspect > 0.0) || !std::isfinite(pictureAspect)) {
    throw StudioError(StudioMessage{MessageId::kNoPixels, {}});
  }
  const Attempt attempt = TryLayout(setup, pictureAspect);
  const MessageValue eye =
      MessageValueOf({MessageId::kEyeFrom,
                      {NumberValue(setup.viewer.distanceMm), NumberValue(setup.viewer.heightMm)}});
  const auto remedy = [&] { return MessageValueOf(EyeHeightRemedy(setup, pictureAspect, stop)); };
  switch (attempt.failure) {
    case Failure::kNone:
      return attempt.layout;
    case Failure::kNothingInView:
      throw StudioError(StudioMessage{MessageId::kNothingInView, {eye, remedy()}});
    case Failure::kTooLittle:
      throw StudioError(StudioMessage{MessageId::kTooLittleInView,
                                      {eye, NumberValue(attempt.widthMm), remedy()}});
    case Failure::kMirrorAt:
      throw StudioError(
          StudioMessage{MessageId::kMirrorAtNoFit, {SettingValueOf(Setting::kMirrorAt)}});
    case Failure::kPictureWidth: {
      PrintSetup free = setup;
      free.pictureWidthMm.reset();
      const Attempt widest = TryLayout(free, pictureAspect);
      const MessageValue width = NumberValue(*setup.pictureWidthMm);
      const MessageValue pictureWidth = SettingValueOf(Setting::kPictureWidth);
      const MessageValue paper = SettingValueOf(Setting::kPaper);
      if (widest.failure == Failure::kNone) {
        throw StudioError(StudioMessage{
            MessageId::kPictureWidthNoFit,
            {width, NumberValue(std::floor(widest.layout.pictureWidthMm)), pictureWidth, paper}});
      }
      throw StudioError(
          StudioMessage{MessageId::kPictureWidthTooWide, {width, pictureWidth, paper}});
    }
    case Failure::kNoFit:
      break;
  }
  // What the mirror shows of the sheet is larger than the printable area: a larger sheet, if
  // one holds it, else an eye from which the anamorphosis is smaller.
  const MessageValue sheet = TextValue(setup.sheet.paper.name);
  const MessageValue distance = NumberValue(setup.viewer.distanceMm);
  const MessageValue height = NumberValue(setup.viewer.heightMm);
  if (const auto paper = WorkingPaper(setup, pictureAspect, stop)) {
    throw StudioError(StudioMessage{MessageId::kNoFitOtherPaper,
                                    {sheet, distance, height, SettingValueOf(Setting::kPaper),
                                     TextValue(paper->name), remedy()}});
  }
  throw StudioError(StudioMessage{MessageId::kNoFitNoPaper, {sheet, distance, height, remedy()}});
}

}  // namespace lustrowidy
