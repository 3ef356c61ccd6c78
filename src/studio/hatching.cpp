// Hatching by scanlines: the polygons are turned so that the hatch lines run along x, each line
// is cut where it crosses the edges, and the pieces inside by the fill rule are turned back.
#include "studio/hatching.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "studio/studio_error.h"

namespace lustrowidy {

std::vector<VectorPath> HatchArea(const std::vector<std::vector<PathPoint>>& polygons,
                                  FillRule rule, double spacing, double angleDegrees,
                                  long maxLines) {
  if (!(spacing > 0.0) || !std::isfinite(spacing)) {
    throw StudioError("The hatch spacing must be a positive length");
  }
  const double angle = angleDegrees * std::numbers::pi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  // Into the frame where hatch lines run along u: u = x c + y s, v = -x s + y c.
  struct Edge {
    double u0, v0, u1, v1;
  };
  std::vector<Edge> edges;
  double vMin = INFINITY, vMax = -INFINITY;
  for (const auto& polygon : polygons) {
    const std::size_t n = polygon.size();
    if (n < 3) continue;
    for (std::size_t k = 0; k < n; ++k) {
      const PathPoint& a = polygon[k];
      const PathPoint& b = polygon[(k + 1) % n];
      const Edge edge{a.x * c + a.y * s, -a.x * s + a.y * c, b.x * c + b.y * s, -b.x * s + b.y * c};
      if (edge.v0 == edge.v1) continue;  // along a hatch line: crosses none
      edges.push_back(edge);
      vMin = std::min({vMin, edge.v0, edge.v1});
      vMax = std::max({vMax, edge.v0, edge.v1});
    }
  }
  std::vector<VectorPath> hatches;
  if (edges.empty()) return hatches;
  const double first = std::ceil(vMin / spacing - 0.5);
  const double last = std::floor(vMax / spacing - 0.5);
  // Counted with an integer: far from the origin, adding 1 to a line's number may not change it.
  // The test is written so that a NaN (an endless shape) is refused too.
  if (!(last - first + 1 <= static_cast<double>(maxLines))) {
    throw StudioError("The hatch spacing is too fine for the area: more than " +
                      std::to_string(maxLines) + " lines");
  }
  struct Crossing {
    double u;
    int winding;
  };
  std::vector<Crossing> crossings;
  const auto lines = static_cast<long long>(std::max(0.0, last - first + 1));
  for (long long k = 0; k < lines; ++k) {
    const double v = (first + static_cast<double>(k) + 0.5) * spacing;
    crossings.clear();
    for (const Edge& e : edges) {
      // Half-open in v, so that a vertex on the line counts once.
      const bool up = e.v0 <= v && v < e.v1;
      const bool down = e.v1 <= v && v < e.v0;
      if (!up && !down) continue;
      const double t = (v - e.v0) / (e.v1 - e.v0);
      crossings.push_back({e.u0 + (e.u1 - e.u0) * t, up ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.u < b.u; });
    int winding = 0;
    for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
      winding += rule == FillRule::EvenOdd ? 1 : crossings[k].winding;
      const bool inside = rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
      const double u0 = crossings[k].u, u1 = crossings[k + 1].u;
      if (!inside || u1 <= u0) continue;
      const PathPoint a{u0 * c - v * s, u0 * s + v * c};
      const PathPoint b{u1 * c - v * s, u1 * s + v * c};
      // A piece that goes on where the last one ended extends it.
      if (!hatches.empty()) {
        VectorPath& previous = hatches.back();
        if (previous.segments.size() == 1 && previous.segments[0].end.x == a.x &&
            previous.segments[0].end.y == a.y) {
          previous.segments[0].end = b;
          continue;
        }
      }
      hatches.push_back({a, {{PathSegment::Kind::Line, {}, {}, b}}, false});
    }
  }
  return hatches;
}

}  // namespace lustrowidy
