// Flattening curves and outlining texts for the vector writers.
#include "studio/vector_shapes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace lustrowidy {
namespace {

// Deeper than any tolerance needs: 2^-24 of a curve is far below a micrometre on any sheet.
constexpr int kMaxDepth = 24;

// Perpendicular distance from p to the infinite line through a and b: the cross product divided by
// the chord length. For example, p=(1,1), a=(0,0), b=(2,0) gives |1·0 − 1·2|/2 = 1. When a and b
// coincide, it falls back to the distance from p to a.
double DistanceToLine(const PathPoint& p, const PathPoint& a, const PathPoint& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

// Appends only the end points of the pieces, never p0, because the caller has already pushed p0.
// Recursion stops once both control points lie within tolerance of the chord p0–p3, or at depth
// kMaxDepth, so one cubic yields at most 2^24 points.
void FlattenCubic(const PathPoint& p0, const PathPoint& p1, const PathPoint& p2,
                  const PathPoint& p3, double tolerance, int depth, std::vector<PathPoint>& out) {
  if (depth >= kMaxDepth ||
      std::max(DistanceToLine(p1, p0, p3), DistanceToLine(p2, p0, p3)) <= tolerance) {
    out.push_back(p3);
    return;
  }
  // de Casteljau at one half.
  const auto mid = [](const PathPoint& a, const PathPoint& b) {
    return PathPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
  };
  // Splitting at one half makes m the curve's point at t=0.5, with p0,a,d,m and m,e,c,p3 as the
  // two halves. Recursing into the left half first keeps the appended points in curve order.
  const PathPoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  const PathPoint d = mid(a, b), e = mid(b, c);
  const PathPoint m = mid(d, e);
  FlattenCubic(p0, a, d, m, tolerance, depth + 1, out);
  FlattenCubic(m, e, c, p3, tolerance, depth + 1, out);
}

// One deleter type with two overloads serves both the surface and the context unique_ptrs.
struct CairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Texts are outlined at this size and scaled, unhinted, so that the scaling is exact.
constexpr double kOutlineSize = 256.0;

// A cairo context for text at kOutlineSize without hinting.
std::unique_ptr<cairo_t, CairoDeleter> TextContext(
    std::unique_ptr<cairo_surface_t, CairoDeleter>& surface) {
  // Nothing is drawn on this 1×1 surface; it exists only so that a context can be created. The
  // caller holds it through the reference.
  surface.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_select_font_face(cr, kLineArtFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kOutlineSize);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  // A cairo context keeps its first error, so this one check covers every call above.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  return context;
}

}  // namespace

PathPoint CubicPoint(const PathPoint& from, const PathSegment& cubic, double t) {
  const double s = 1.0 - t;
  const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
  return {a * from.x + b * cubic.control1.x + c * cubic.control2.x + d * cubic.end.x,
          a * from.y + b * cubic.control1.y + c * cubic.control2.y + d * cubic.end.y};
}

std::vector<PathPoint> FlattenPath(const VectorPath& path, double tolerance) {
  // Written as !(tolerance > 0.0) so that NaN also falls back to 0.001.
  if (!(tolerance > 0.0)) tolerance = 0.001;
  std::vector<PathPoint> points{path.start};
  PathPoint at = path.start;
  for (const PathSegment& segment : path.segments) {
    if (segment.kind == PathSegment::Kind::Line) {
      points.push_back(segment.end);
    } else {
      // FlattenCubic starts from at, which is already the last point in points, so that point is
      // not duplicated.
      FlattenCubic(at, segment.control1, segment.control2, segment.end, tolerance, 0, points);
    }
    at = segment.end;
  }
  // A closed path whose last point already equals the start gets no duplicate start point.
  if (path.closed && (at.x != path.start.x || at.y != path.start.y)) points.push_back(path.start);
  return points;
}

double TextWidth(const std::string& text, double size) {
  if (text.empty()) return 0.0;
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface;
  const auto context = TextContext(surface);
  cairo_text_extents_t extents;
  cairo_text_extents(context.get(), text.c_str(), &extents);
  // Measured at kOutlineSize and scaled, so an advance of 512 at size 10 gives 512·10/256 = 20.
  return extents.x_advance * size / kOutlineSize;
}

std::vector<VectorPath> TextOutlines(const VectorText& text) {
  std::vector<VectorPath> outlines;
  if (text.text.empty()) return outlines;
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface;
  const auto context = TextContext(surface);
  cairo_t* cr = context.get();
  cairo_text_extents_t extents;
  // The advance is measured before the path is built because the Middle anchor needs it to centre
  // the text.
  cairo_text_extents(cr, text.text.c_str(), &extents);
  cairo_new_path(cr);
  cairo_move_to(cr, 0.0, 0.0);
  cairo_text_path(cr, text.text.c_str());
  std::unique_ptr<cairo_path_t, void (*)(cairo_path_t*)> path(cairo_copy_path(cr),
                                                              cairo_path_destroy);
  if (path->status != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  const double scale = text.sizeMm / kOutlineSize;
  // Middle shifts the text left by half its scaled advance; any other anchor puts the text's start
  // at the origin. Outline y values are added unflipped, since cairo's y points down like the
  // page's.
  const double left =
      text.anchor == VectorText::Anchor::Middle ? -extents.x_advance * scale / 2 : 0.0;
  const auto place = [&](const cairo_path_data_t& point) {
    return PathPoint{text.origin.x + left + point.point.x * scale,
                     text.origin.y + point.point.y * scale};
  };
  // Each element is a header followed by header.length − 1 points, so k jumps over the whole
  // element and data[1..3] are its points.
  for (int k = 0; k < path->num_data; k += path->data[k].header.length) {
    const cairo_path_data_t* data = &path->data[k];
    switch (data->header.type) {
      case CAIRO_PATH_MOVE_TO:
        // Each move-to opens a new outline, which stays open until a close-path.
        outlines.push_back({place(data[1]), {}, false});
        break;
      case CAIRO_PATH_LINE_TO:
        // Segments that arrive before any move-to are dropped rather than attached.
        if (!outlines.empty()) {
          outlines.back().segments.push_back({PathSegment::Kind::Line, {}, {}, place(data[1])});
        }
        break;
      case CAIRO_PATH_CURVE_TO:
        if (!outlines.empty()) {
          outlines.back().segments.push_back(
              {PathSegment::Kind::Cubic, place(data[1]), place(data[2]), place(data[3])});
        }
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (!outlines.empty()) outlines.back().closed = true;
        break;
    }
  }
  // cairo starts a new sub-path at the close point after a close: drop those left empty.
  std::erase_if(outlines, [](const VectorPath& p) { return p.segments.empty(); });
  return outlines;
}

}  // namespace lustrowidy
