// Mapping paths piece by piece: each segment of the drawing is cut, depth first, into stretches
// whose exact images a single cubic (Hermite, from the image's end points and derivatives) or a
// single line follows within the tolerance at interior samples; stretches that do not land are
// found by bisection and cut out.
#include "studio/path_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "studio/layout.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {

PrintPlan PlanDrawing(const PrintSetup& setup, double width, double height) {
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
    throw StudioError("The drawing has no size");
  }
  // The plan of a picture of the drawing's aspect, within a few millionths: the picture's pixel
  // size only names the units the plan's tracing takes, and the mapping converts from the
  // drawing's units itself.
  constexpr double kSide = 100000.0;
  const double longer = std::max(width, height);
  const auto side = [&](double length) {
    return std::max(1, static_cast<int>(std::lround(kSide * length / longer)));
  };
  return PlanPrint(setup, side(width), side(height));
}

SheetMapping::SheetMapping(const PrintPlan& plan, double width, double height)
    : plan_(&plan),
      width_(width),
      height_(height),
      columnsPerUnit_(plan.pictureRect.width / width),
      rowsPerUnit_(plan.pictureRect.height / height),
      mmPerPixel_(1.0 / PixelsPerMm(plan.dpi)),
      margin_(plan.layout.marginMm),
      rightPx_(plan.width),
      bottomPx_(plan.drawHeight) {}

PathPoint SheetMapping::sheetOf(double rasterX, double rasterY) const {
  return {margin_ + rasterX * mmPerPixel_, margin_ + rasterY * mmPerPixel_};
}

PathPoint SheetMapping::rasterOf(PathPoint sheet) const {
  return {(sheet.x - margin_) / mmPerPixel_, (sheet.y - margin_) / mmPerPixel_};
}

bool SheetMapping::map(double x, double y, PathPoint& sheet) const {
  if (!(x >= 0.0 && x <= width_ && y >= 0.0 && y <= height_)) return false;
  const PixelRect& rect = plan_->pictureRect;
  const PrintPoint landing =
      TraceViewPoint(*plan_, rect.x + x * columnsPerUnit_, rect.y + y * rowsPerUnit_);
  if (!landing.valid ||
      !(landing.x >= 0.0 && landing.x <= rightPx_ && landing.y >= 0.0 && landing.y <= bottomPx_)) {
    return false;
  }
  sheet = sheetOf(landing.x, landing.y);
  return true;
}

namespace {

double Distance(PathPoint a, PathPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// One segment of the drawing as a cubic (a line has its controls on it).
struct Curve {
  PathPoint p0, c1, c2, p1;
  bool cubic = false;

  PathPoint at(double t) const {
    if (!cubic) return {p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t};
    const double s = 1.0 - t;
    const double a = s * s * s, b = 3.0 * s * s * t, c = 3.0 * s * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
  }
  PathPoint derivative(double t) const {
    if (!cubic) return {p1.x - p0.x, p1.y - p0.y};
    const double s = 1.0 - t;
    const double a = 3.0 * s * s, b = 6.0 * s * t, c = 3.0 * t * t;
    return {a * (c1.x - p0.x) + b * (c2.x - c1.x) + c * (p1.x - c2.x),
            a * (c1.y - p0.y) + b * (c2.y - c1.y) + c * (p1.y - c2.y)};
  }
  // A bound on the curve's length: its control polygon.
  double hull() const {
    return cubic ? Distance(p0, c1) + Distance(c1, c2) + Distance(c2, p1) : Distance(p0, p1);
  }
};

Curve CurveOf(PathPoint from, const PathSegment& segment) {
  Curve curve{from, segment.control1, segment.control2, segment.end,
              segment.kind == PathSegment::Kind::Cubic};
  return curve;
}

// The curve of a path's segment; the segment count gives the line closing the path.
Curve SegmentCurve(const VectorPath& path, std::size_t segment) {
  const PathPoint from = segment == 0 ? path.start : path.segments[segment - 1].end;
  if (segment >= path.segments.size()) {
    return {from, from, path.start, path.start, false};
  }
  return CurveOf(from, path.segments[segment]);
}

// The exact image at t, with its derivative along t when asked and defined.
struct Image {
  double t = 0.0;
  bool valid = false;
  PathPoint at;
  bool hasDerivative = false;
  PathPoint derivative;
};

// Interior samples of each piece's check.
constexpr int kChecks = 7;
// The share of the tolerance the pieces keep at their samples, leaving the rest for what lies
// between the samples.
constexpr double kCheckShare = 0.8;
constexpr int kMaxDepth = 60;
constexpr int kBisections = 64;

class SegmentMapper {
 public:
  SegmentMapper(const SheetMapping& mapping, const PathMappingOptions& options, std::size_t& traced)
      : mapping_(mapping), options_(options), traced_(traced) {
    const double diagonal = std::hypot(mapping.width(), mapping.height());
    finest_ = 1e-9 * diagonal;
    walk_ = diagonal / 1024.0;
    step_ = 1e-6 * diagonal;
  }

  // Emits the pieces of the curve's image in order: piece(from, segment, t0, t1) for each, and
  // gap() wherever the image is broken.
  template <typename Piece, typename Gap>
  void map(const Curve& curve, Piece&& piece, Gap&& gap) {
    curve_ = &curve;
    length_ = curve.hull();
    if (!(length_ > 0.0)) return;  // a point draws nothing
    struct Node {
      Image a, b;
      int depth;
    };
    std::vector<Node> stack;
    stack.push_back({image(0.0), image(1.0), 0});
    while (!stack.empty()) {
      Node node = stack.back();
      stack.pop_back();
      const double span = (node.b.t - node.a.t) * length_;
      if (node.a.valid && node.b.valid) {
        PathSegment segment;
        if (fit(node.a, node.b, segment)) {
          piece(node.a.at, segment, node.a.t, node.b.t);
          continue;
        }
        if (node.depth >= kMaxDepth || span <= finest_) {
          // Nothing finer resolves it: a jump of the image (across the ring round a cone's
          // apex), or a stretch too short to matter.
          if (Distance(node.a.at, node.b.at) <= options_.toleranceMm) {
            piece(node.a.at, Line(node.b.at), node.a.t, node.b.t);
          } else {
            gap();
          }
          continue;
        }
        const Image middle = image((node.a.t + node.b.t) / 2.0);
        stack.push_back({middle, node.b, node.depth + 1});
        stack.push_back({node.a, middle, node.depth + 1});
      } else if (!node.a.valid && !node.b.valid) {
        gap();
        // Stretches that show nothing are walked at a fixed step: a part that lands, shorter
        // than the step and between two that do not, is not looked for.
        if (span <= walk_ || node.depth >= kMaxDepth) continue;
        const Image middle = image((node.a.t + node.b.t) / 2.0);
        stack.push_back({middle, node.b, node.depth + 1});
        stack.push_back({node.a, middle, node.depth + 1});
      } else {
        // The last point that lands, by bisection towards the one that does not.
        Image landing = node.a.valid ? node.a : node.b;
        double other = node.a.valid ? node.b.t : node.a.t;
        for (int k = 0; k < kBisections && std::fabs(other - landing.t) * length_ > finest_; ++k) {
          const Image probe = image((landing.t + other) / 2.0, false);
          if (probe.valid) {
            landing = probe;
          } else {
            other = probe.t;
          }
        }
        derive(landing);
        Image missing;
        missing.t = other;
        if (node.a.valid) {
          stack.push_back({missing, node.b, node.depth + 1});
          if (landing.t > node.a.t) stack.push_back({node.a, landing, node.depth + 1});
        } else {
          if (landing.t < node.b.t) stack.push_back({landing, node.b, node.depth + 1});
          stack.push_back({node.a, missing, node.depth + 1});
        }
      }
    }
  }

 private:
  static PathSegment Line(PathPoint end) {
    PathSegment segment;
    segment.kind = PathSegment::Kind::Line;
    segment.end = end;
    return segment;
  }

  Image image(double t, bool withDerivative = true) {
    Image result;
    result.t = t;
    const PathPoint p = curve_->at(t);
    ++traced_;
    result.valid = mapping_.map(p.x, p.y, result.at);
    if (result.valid && withDerivative) derive(result);
    return result;
  }

  // The image's derivative along t, by central differences along the curve's direction (one
  // sided beside an edge of what lands).
  void derive(Image& image) {
    if (!options_.cubics || image.hasDerivative || !image.valid) return;
    const PathPoint p = curve_->at(image.t);
    const PathPoint d = curve_->derivative(image.t);
    const double speed = std::hypot(d.x, d.y);
    image.hasDerivative = true;
    if (!(speed > 0.0)) return;  // the curve stands still: so does its image
    const double ux = d.x / speed;
    const double uy = d.y / speed;
    PathPoint ahead, behind;
    traced_ += 2;
    const bool forward = mapping_.map(p.x + ux * step_, p.y + uy * step_, ahead);
    const bool backward = mapping_.map(p.x - ux * step_, p.y - uy * step_, behind);
    double scale = speed / (2.0 * step_);
    if (!forward) {
      ahead = image.at;
      scale *= 2.0;
    }
    if (!backward) {
      behind = image.at;
      scale *= 2.0;
    }
    if (!forward && !backward) {
      image.hasDerivative = false;
      return;
    }
    image.derivative = {(ahead.x - behind.x) * scale, (ahead.y - behind.y) * scale};
  }

  // The piece from a to b, if one cubic or line follows the image within the tolerance at every
  // interior sample.
  bool fit(const Image& a, const Image& b, PathSegment& segment) {
    const double span = b.t - a.t;
    const bool cubic = options_.cubics && a.hasDerivative && b.hasDerivative;
    if (cubic) {
      segment.kind = PathSegment::Kind::Cubic;
      segment.control1 = {a.at.x + a.derivative.x * span / 3.0,
                          a.at.y + a.derivative.y * span / 3.0};
      segment.control2 = {b.at.x - b.derivative.x * span / 3.0,
                          b.at.y - b.derivative.y * span / 3.0};
    } else {
      segment.kind = PathSegment::Kind::Line;
    }
    segment.end = b.at;
    const double allowed = kCheckShare * options_.toleranceMm;
    double along = 0.0;
    for (int k = 1; k <= kChecks; ++k) {
      const double s = static_cast<double>(k) / (kChecks + 1);
      const Image sample = image(a.t + span * s, false);
      if (!sample.valid) return false;
      double error = 0.0;
      if (cubic) {
        const double r = 1.0 - s;
        const double w0 = r * r * r, w1 = 3.0 * r * r * s, w2 = 3.0 * r * s * s, w3 = s * s * s;
        const PathPoint on{
            w0 * a.at.x + w1 * segment.control1.x + w2 * segment.control2.x + w3 * b.at.x,
            w0 * a.at.y + w1 * segment.control1.y + w2 * segment.control2.y + w3 * b.at.y};
        error = Distance(on, sample.at);
      } else {
        const double dx = b.at.x - a.at.x;
        const double dy = b.at.y - a.at.y;
        const double length2 = dx * dx + dy * dy;
        double u = length2 > 0.0
                       ? ((sample.at.x - a.at.x) * dx + (sample.at.y - a.at.y) * dy) / length2
                       : 0.0;
        // The image runs along the line in order: one that turns back (or jumps back across a
        // cone's ring along the same line) is not followed by it.
        // Nor is one that leaps along it (across the ring round a cone's apex): samples at
        // most half the line apart, or closer than the tolerance.
        const double slack = allowed / std::sqrt(std::max(length2, 1e-300));
        if (u < along - slack || (u - along > 0.5 && u - along > slack)) return false;
        along = std::max(along, u);
        u = std::clamp(u, 0.0, 1.0);
        error = Distance(sample.at, {a.at.x + dx * u, a.at.y + dy * u});
      }
      if (error > allowed) return false;
    }
    if (!cubic && 1.0 - along > 0.5 && (1.0 - along) * Distance(a.at, b.at) > allowed) return false;
    return true;
  }

  const SheetMapping& mapping_;
  const PathMappingOptions& options_;
  std::size_t& traced_;
  const Curve* curve_ = nullptr;
  double length_ = 0.0;
  double finest_ = 0.0;  // the shortest stretch of the drawing cut further
  double walk_ = 0.0;    // the step that stretches showing nothing are walked at
  double step_ = 0.0;    // the difference step of the derivatives
};

// One path of the drawing mapped into one or more paths on the sheet.
struct PathResult {
  std::vector<VectorPath> paths;
  std::vector<std::vector<PieceOrigin>> origins;
  std::size_t traced = 0;
};

PathResult MapOnePath(const SheetMapping& mapping, std::size_t index, const VectorPath& path,
                      const PathMappingOptions& options) {
  PathResult result;
  SegmentMapper mapper(mapping, options, result.traced);
  bool open = false;
  std::size_t segment = 0;
  const auto piece = [&](PathPoint from, const PathSegment& drawn, double t0, double t1) {
    if (!open) {
      result.paths.push_back({from, {}, false});
      result.origins.emplace_back();
      open = true;
    }
    result.paths.back().segments.push_back(drawn);
    result.origins.back().push_back({index, segment, t0, t1});
  };
  const auto gap = [&] { open = false; };
  const std::size_t count = path.segments.size();
  const bool closing =
      path.closed && count > 0 &&
      (path.segments.back().end.x != path.start.x || path.segments.back().end.y != path.start.y);
  for (segment = 0; segment < count + (closing ? 1 : 0); ++segment) {
    mapper.map(SegmentCurve(path, segment), piece, gap);
  }
  if (!path.closed || result.paths.empty()) return result;
  // A closed path mapped whole stays closed; one broken somewhere is joined across its start.
  const std::size_t last = count + (closing ? 1 : 0) - 1;
  const PieceOrigin& first = result.origins.front().front();
  const PieceOrigin& end = result.origins.back().back();
  const bool startsAtStart = first.segment == 0 && first.t0 == 0.0;
  const bool endsAtEnd = end.segment == last && end.t1 == 1.0;
  if (!startsAtStart || !endsAtEnd) return result;
  if (result.paths.size() == 1) {
    result.paths.front().closed = true;
    return result;
  }
  VectorPath& tail = result.paths.back();
  std::vector<PieceOrigin>& tailOrigins = result.origins.back();
  tail.segments.insert(tail.segments.end(), result.paths.front().segments.begin(),
                       result.paths.front().segments.end());
  tailOrigins.insert(tailOrigins.end(), result.origins.front().begin(),
                     result.origins.front().end());
  result.paths.front() = std::move(tail);
  result.origins.front() = std::move(tailOrigins);
  result.paths.pop_back();
  result.origins.pop_back();
  return result;
}

}  // namespace

void FlattenCubics(std::vector<VectorPath>& paths, double flatness) {
  for (VectorPath& path : paths) {
    std::vector<PathSegment> lines;
    PathPoint from = path.start;
    for (const PathSegment& segment : path.segments) {
      if (segment.kind == PathSegment::Kind::Cubic) {
        // The second differences of the control polygon bound the curve's distance from the
        // chords of n equal steps by (3 / 4) d / n^2.
        const Curve curve = CurveOf(from, segment);
        const double d = std::max(
            std::hypot(from.x - 2 * curve.c1.x + curve.c2.x, from.y - 2 * curve.c1.y + curve.c2.y),
            std::hypot(curve.c1.x - 2 * curve.c2.x + curve.p1.x,
                       curve.c1.y - 2 * curve.c2.y + curve.p1.y));
        const int n = std::clamp(
            static_cast<int>(std::ceil(std::sqrt(0.75 * d / std::max(flatness, 1e-9)))), 1, 4096);
        for (int k = 1; k < n; ++k) {
          lines.push_back({PathSegment::Kind::Line, {}, {}, curve.at(static_cast<double>(k) / n)});
        }
        lines.push_back({PathSegment::Kind::Line, {}, {}, segment.end});
      } else {
        lines.push_back(segment);
      }
      from = segment.end;
    }
    path.segments = std::move(lines);
  }
}

PathPoint PathSegmentPoint(const VectorPath& path, std::size_t segment, double t) {
  return SegmentCurve(path, segment).at(t);
}

MappedPaths MapPaths(const SheetMapping& mapping, const std::vector<VectorPath>& paths,
                     const PathMappingOptions& options, int threads) {
  if (!(options.toleranceMm >= 0.001) || !std::isfinite(options.toleranceMm)) {
    throw StudioError("The tolerance must be at least 0.001 mm");
  }
  std::vector<PathResult> results(paths.size());
  ForEachItem(static_cast<int>(paths.size()), threads, [&](int k) {
    const auto index = static_cast<std::size_t>(k);
    results[index] = MapOnePath(mapping, index, paths[index], options);
  });
  MappedPaths mapped;
  for (PathResult& result : results) {
    for (std::size_t k = 0; k < result.paths.size(); ++k) {
      mapped.paths.push_back(std::move(result.paths[k]));
      mapped.origins.push_back(std::move(result.origins[k]));
    }
    mapped.traced += result.traced;
  }
  return mapped;
}

namespace {

// The distance from p to the polyline's segments between first and last (vertex indices).
double PolylineDistance(const std::vector<PathPoint>& line, std::size_t first, std::size_t last,
                        PathPoint p) {
  double best = std::numeric_limits<double>::infinity();
  if (first == last) return Distance(line[first], p);
  for (std::size_t k = first; k < last; ++k) {
    const PathPoint a = line[k];
    const PathPoint b = line[k + 1];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double u = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    best = std::min(best, Distance(p, {a.x + dx * u, a.y + dy * u}));
  }
  return best;
}

// The largest distance from the points to the polyline: each point's nearest segment is looked
// for among those in its cell of a grid and the cells around it, and among all when none lies
// that close.
double LargestDistance(const std::vector<PathPoint>& points, const std::vector<PathPoint>& line) {
  constexpr double kCell = 0.25;  // mm
  if (line.size() < 2) {
    double worst = 0.0;
    for (const PathPoint p : points) worst = std::max(worst, Distance(p, line.front()));
    return worst;
  }
  const auto key = [](long long i, long long j) { return i * 1000003LL + j; };
  std::unordered_map<long long, std::vector<std::size_t>> cells;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const long long i0 =
        static_cast<long long>(std::floor(std::min(line[k].x, line[k + 1].x) / kCell));
    const long long i1 =
        static_cast<long long>(std::floor(std::max(line[k].x, line[k + 1].x) / kCell));
    const long long j0 =
        static_cast<long long>(std::floor(std::min(line[k].y, line[k + 1].y) / kCell));
    const long long j1 =
        static_cast<long long>(std::floor(std::max(line[k].y, line[k + 1].y) / kCell));
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > 64) continue;  // a long segment: found by the full look
    for (long long i = i0; i <= i1; ++i) {
      for (long long j = j0; j <= j1; ++j) cells[key(i, j)].push_back(k);
    }
  }
  double worst = 0.0;
  for (const PathPoint p : points) {
    const long long pi = static_cast<long long>(std::floor(p.x / kCell));
    const long long pj = static_cast<long long>(std::floor(p.y / kCell));
    double best = std::numeric_limits<double>::infinity();
    for (long long i = pi - 1; i <= pi + 1; ++i) {
      for (long long j = pj - 1; j <= pj + 1; ++j) {
        const auto found = cells.find(key(i, j));
        if (found == cells.end()) continue;
        for (const std::size_t k : found->second) {
          best = std::min(best, PolylineDistance(line, k, k + 1, p));
        }
      }
    }
    // Anything nearer than a cell lies in the cells looked at; otherwise look at all.
    if (!(best <= kCell)) best = PolylineDistance(line, 0, line.size() - 1, p);
    worst = std::max(worst, best);
  }
  return worst;
}

// Samples of a curve over 0 .. 1 (at(s, point) false where it has none), doubled until
// neighbours lie at most spacing apart or the count reaches 2^16; counts the missing.
template <typename At>
std::vector<PathPoint> DenseSamples(At at, double spacing, std::size_t& missing) {
  std::vector<PathPoint> samples;
  for (std::size_t n = 64;; n *= 2) {
    samples.clear();
    std::size_t lost = 0;
    double widest = 0.0;
    for (std::size_t k = 0; k <= n; ++k) {
      PathPoint p;
      if (!at(static_cast<double>(k) / n, p)) {
        ++lost;
        continue;
      }
      if (!samples.empty()) widest = std::max(widest, Distance(samples.back(), p));
      samples.push_back(p);
    }
    if (widest <= spacing || n >= (std::size_t{1} << 16)) {
      missing += lost;
      return samples;
    }
  }
}

}  // namespace

PathError MeasurePathError(const SheetMapping& mapping, const std::vector<VectorPath>& input,
                           const MappedPaths& output, double spacingMm) {
  PathError error;
  for (std::size_t p = 0; p < output.paths.size(); ++p) {
    const VectorPath& path = output.paths[p];
    PathPoint from = path.start;
    for (std::size_t s = 0; s < path.segments.size(); ++s) {
      const PathSegment& drawn = path.segments[s];
      const PieceOrigin& origin = output.origins[p][s];
      const Curve source = SegmentCurve(input[origin.path], origin.segment);
      const Curve piece = CurveOf(from, drawn);
      std::size_t missing = 0;
      const std::vector<PathPoint> exact = DenseSamples(
          [&](double u, PathPoint& at) {
            const PathPoint q = source.at(origin.t0 + (origin.t1 - origin.t0) * u);
            return mapping.map(q.x, q.y, at);
          },
          spacingMm, missing);
      error.unseen += missing;
      const std::vector<PathPoint> drawnSamples = DenseSamples(
          [&](double u, PathPoint& at) {
            at = piece.at(u);
            return true;
          },
          spacingMm, missing);
      if (!exact.empty()) {
        error.largestMm = std::max(error.largestMm, LargestDistance(exact, drawnSamples));
        error.largestMm = std::max(error.largestMm, LargestDistance(drawnSamples, exact));
      }
      error.samples += exact.size() + drawnSamples.size();
      from = drawn.end;
    }
  }
  return error;
}

}  // namespace lustrowidy
