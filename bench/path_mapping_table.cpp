// Line art through the mirror, measured (a program that prints its tables):
// 1. per mirror, a drawing of lines, curves, circles and text mapped at the default tolerance:
//    the largest distance of a drawn point from the exact image (dense samples 0.01 mm apart),
//    the pieces drawn, and the pieces a fixed-step resampling (the same step everywhere, lines
//    between exact images) needs for the same error;
// 2. raster against vector: the drawing rendered to pixels and printed at 600 dpi by the raster
//    print, its strokes' centres (across each path, the centroid of the ink) against the paths;
// 3. the drawing grid's lines' error and its labels, per mirror.
// Run: build/bin/path_mapping_table [--no-overlay | --overlay]
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "studio/drawing_grid.h"
#include "studio/path_mapping.h"
#include "studio/print_renderer.h"
#include "studio/vector_shapes.h"

using namespace lustrowidy;

namespace {

constexpr double kWidth = 400.0;
constexpr double kHeight = 300.0;
constexpr StudioMirror kMirrors[] = {StudioMirror::Sphere, StudioMirror::Cylinder,
                                     StudioMirror::ConeApexUp, StudioMirror::ConeApexDown};

VectorPath Line(PathPoint a, PathPoint b) {
  VectorPath path{a, {}, false};
  path.segments.push_back({PathSegment::Kind::Line, {}, {}, b});
  return path;
}

VectorPath Circle(double cx, double cy, double r) {
  constexpr double k = 0.5522847498307936;
  VectorPath c{{cx + r, cy}, {}, true};
  c.segments = {
      {PathSegment::Kind::Cubic, {cx + r, cy + k * r}, {cx + k * r, cy + r}, {cx, cy + r}},
      {PathSegment::Kind::Cubic, {cx - k * r, cy + r}, {cx - r, cy + k * r}, {cx - r, cy}},
      {PathSegment::Kind::Cubic, {cx - r, cy - k * r}, {cx - k * r, cy - r}, {cx, cy - r}},
      {PathSegment::Kind::Cubic, {cx + k * r, cy - r}, {cx + r, cy - k * r}, {cx + r, cy}}};
  return c;
}

// Lines, curves, circles and a line of text over the whole picture.
std::vector<VectorPath> TestDrawing(bool text) {
  std::vector<VectorPath> d;
  d.push_back(Line({5, 5}, {395, 5}));
  d.push_back(Line({395, 5}, {395, 295}));
  d.push_back(Line({20, 280}, {380, 20}));
  d.push_back(Line({200, 10}, {200, 290}));
  d.push_back(Circle(120, 160, 80));
  d.push_back(Circle(300, 200, 45));
  d.push_back(Circle(300, 80, 20));
  VectorPath wave{{10, 150}, {}, false};
  wave.segments.push_back({PathSegment::Kind::Cubic, {80, 40}, {150, 260}, {220, 150}});
  wave.segments.push_back({PathSegment::Kind::Cubic, {290, 40}, {330, 260}, {390, 120}});
  d.push_back(wave);
  if (text) {
    const std::vector<VectorPath> letters =
        TextOutlines({{40, 270}, 36.0, VectorText::Anchor::Start, "Mirror 42"});
    d.insert(d.end(), letters.begin(), letters.end());
  }
  return d;
}

std::size_t Pieces(const MappedPaths& mapped) {
  std::size_t n = 0;
  for (const VectorPath& p : mapped.paths) n += p.segments.size();
  return n;
}

// Every segment of the drawing cut into equal steps of t, about `step` units long, each drawn
// as a line between exact images; broken where a point does not land.
MappedPaths FixedStep(const SheetMapping& mapping, const std::vector<VectorPath>& drawing,
                      double step) {
  MappedPaths out;
  for (std::size_t p = 0; p < drawing.size(); ++p) {
    const VectorPath& path = drawing[p];
    const std::size_t count = path.segments.size() + (path.closed ? 1 : 0);
    bool open = false;
    for (std::size_t s = 0; s < count; ++s) {
      // The length of the segment, by its points at 64 steps.
      double length = 0.0;
      PathPoint previous = PathSegmentPoint(path, s, 0.0);
      for (int k = 1; k <= 64; ++k) {
        const PathPoint q = PathSegmentPoint(path, s, k / 64.0);
        length += std::hypot(q.x - previous.x, q.y - previous.y);
        previous = q;
      }
      const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
      PathPoint last;
      bool lastLands = false;
      for (int k = 0; k <= n; ++k) {
        const PathPoint q = PathSegmentPoint(path, s, static_cast<double>(k) / n);
        PathPoint at;
        const bool lands = mapping.map(q.x, q.y, at);
        if (lands && lastLands && k > 0) {
          if (!open) {
            out.paths.push_back({last, {}, false});
            out.origins.emplace_back();
            open = true;
          }
          out.paths.back().segments.push_back({PathSegment::Kind::Line, {}, {}, at});
          out.origins.back().push_back(
              {p, s, static_cast<double>(k - 1) / n, static_cast<double>(k) / n});
        } else if (!lands) {
          open = false;
        }
        last = at;
        lastLands = lands;
      }
    }
  }
  return out;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void ErrorTable() {
  std::printf("Path error at the default tolerance 0.05 mm (dense samples 0.01 mm apart)\n");
  std::printf("%-9s %-7s %8s %9s %10s | fixed step: %9s %9s %9s\n", "mirror", "output", "pieces",
              "error mm", "map ms", "step", "pieces", "error mm");
  const std::vector<VectorPath> drawing = TestDrawing(true);
  for (const StudioMirror kind : kMirrors) {
    const PrintPlan plan = PlanDrawing(DefaultSetup(kind), kWidth, kHeight);
    const SheetMapping mapping(plan, kWidth, kHeight);
    for (const bool cubics : {true, false}) {
      const auto start = std::chrono::steady_clock::now();
      const MappedPaths mapped = MapPaths(mapping, drawing, {0.05, cubics}, 1);
      const double ms = 1000.0 * Seconds(start);
      const PathError error = MeasurePathError(mapping, drawing, mapped, 0.01);
      std::printf("%-9s %-7s %8zu %9.4f %10.1f |", StudioMirrorName(kind),
                  cubics ? "cubics" : "lines", Pieces(mapped), error.largestMm, ms);
      if (!cubics) {
        // The longest fixed step whose lines keep within 0.05 mm (halvings of the step range,
        // measured 0.02 mm apart, the step found measured at 0.01 mm).
        double good = 0.001, bad = 20.0;
        for (int k = 0; k < 14; ++k) {
          const double step = std::sqrt(good * bad);
          if (MeasurePathError(mapping, drawing, FixedStep(mapping, drawing, step), 0.02)
                  .largestMm <= 0.05) {
            good = step;
          } else {
            bad = step;
          }
        }
        const MappedPaths fixed = FixedStep(mapping, drawing, good);
        std::printf("  %9.4f %9zu %9.4f", good, Pieces(fixed),
                    MeasurePathError(mapping, drawing, fixed, 0.01).largestMm);
      }
      std::printf("\n");
    }
  }
}

// The drawing as black strokes on white, pixelsPerUnit pixels a unit.
Bitmap RenderDrawing(const std::vector<VectorPath>& drawing, double pixelsPerUnit,
                     double strokePixels) {
  const int w = static_cast<int>(std::lround(kWidth * pixelsPerUnit));
  const int h = static_cast<int>(std::lround(kHeight * pixelsPerUnit));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, strokePixels);
  cairo_scale(cr, pixelsPerUnit, pixelsPerUnit);
  for (const VectorPath& path : drawing) {
    cairo_move_to(cr, path.start.x, path.start.y);
    for (const PathSegment& s : path.segments) {
      if (s.kind == PathSegment::Kind::Cubic) {
        cairo_curve_to(cr, s.control1.x, s.control1.y, s.control2.x, s.control2.y, s.end.x,
                       s.end.y);
      } else {
        cairo_line_to(cr, s.end.x, s.end.y);
      }
    }
    if (path.closed) cairo_close_path(cr);
  }
  cairo_identity_matrix(cr);
  cairo_stroke(cr);
  cairo_surface_flush(surface);
  Bitmap picture(w, h);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const unsigned char* in = data + static_cast<std::size_t>(y) * stride;
    std::uint8_t* out = picture.row(y);
    for (int x = 0; x < w; ++x) {
      out[3 * x] = in[4 * x];
      out[3 * x + 1] = in[4 * x + 1];
      out[3 * x + 2] = in[4 * x + 2];
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return picture;
}

void OverlayTable() {
  std::printf(
      "\nRaster against vector at 600 dpi: the raster print's stroke centres (centroid of the "
      "ink across each path) from the paths\n");
  std::printf("%-9s %9s %9s %9s %9s\n", "mirror", "samples", "median mm", "p99 mm", "max mm");
  // Circles and curves apart from one another, so that each profile crosses one stroke.
  std::vector<VectorPath> drawing;
  drawing.push_back(Circle(120, 150, 90));
  drawing.push_back(Circle(120, 150, 40));
  drawing.push_back(Circle(310, 90, 50));
  VectorPath wave{{230, 260}, {}, false};
  wave.segments.push_back({PathSegment::Kind::Cubic, {270, 180}, {330, 300}, {385, 200}});
  drawing.push_back(wave);
  const double pixelsPerUnit = 10.0;  // a 4000 x 3000 picture
  const Bitmap picture = RenderDrawing(drawing, pixelsPerUnit, 3.0);
  for (const StudioMirror kind : kMirrors) {
    PrintSetup setup = DefaultSetup(kind);
    setup.dpi = 600.0;
    setup.marks = false;
    const PrintPlan raster = PlanPrint(setup, picture.width(), picture.height());
    BitmapSink sink(raster.width, raster.height);
    RenderPrint(raster, picture, sink);
    const Bitmap& print = sink.bitmap();
    const PrintPlan plan = PlanDrawing(setup, kWidth, kHeight);
    const SheetMapping mapping(plan, kWidth, kHeight);
    const MappedPaths mapped = MapPaths(mapping, drawing, {0.05, true}, 0);
    const auto ink = [&](double x, double y) {
      // Bilinear darkness of the green channel at continuous raster position (x, y).
      const double fx = x - 0.5, fy = y - 0.5;
      const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
      if (ix < 0 || iy < 0 || ix + 1 >= print.width() || iy + 1 >= print.height()) return 0.0;
      const double ax = fx - ix, ay = fy - iy;
      const auto at = [&](int px, int py) { return 255.0 - print.row(py)[3 * px + 1]; };
      return (1 - ay) * ((1 - ax) * at(ix, iy) + ax * at(ix + 1, iy)) +
             ay * ((1 - ax) * at(ix, iy + 1) + ax * at(ix + 1, iy + 1));
    };
    std::vector<double> offsets;
    const double ppm = PixelsPerMm(plan.dpi);
    for (const VectorPath& path : mapped.paths) {
      PathPoint from = path.start;
      for (const PathSegment& s : path.segments) {
        for (int k = 1; k < 8; ++k) {
          const double t = k / 8.0;
          const PathPoint p = CubicPoint(from, s, t);
          const PathPoint q = CubicPoint(from, s, t + 1e-4);
          const double dx = q.x - p.x, dy = q.y - p.y, l = std::hypot(dx, dy);
          if (!(l > 0)) continue;
          const double nx = -dy / l, ny = dx / l;
          const PathPoint r = mapping.rasterOf(p);
          // The run of ink round the path across it, out to 60 pixels each way.
          constexpr double kStep = 0.1;
          constexpr int kReach = 600;
          std::vector<double> profile(2 * kReach + 1);
          for (int j = -kReach; j <= kReach; ++j) {
            profile[j + kReach] = ink(r.x + nx * j * kStep, r.y + ny * j * kStep);
          }
          int peak = kReach;
          for (int j = kReach - 40; j <= kReach + 40; ++j) {
            if (profile[j] > profile[peak]) peak = j;
          }
          if (profile[peak] < 64.0) continue;  // no stroke here (an edge of the print)
          int lo = peak, hi = peak;
          while (lo > 0 && profile[lo - 1] > 0.05 * profile[peak]) --lo;
          while (hi < 2 * kReach && profile[hi + 1] > 0.05 * profile[peak]) ++hi;
          if (lo == 0 || hi == 2 * kReach) continue;  // runs into another stroke
          double sum = 0.0, moment = 0.0;
          for (int j = lo; j <= hi; ++j) {
            sum += profile[j];
            moment += profile[j] * (j - kReach) * kStep;
          }
          offsets.push_back(std::fabs(moment / sum) / ppm);
        }
        from = s.end;
      }
    }
    std::sort(offsets.begin(), offsets.end());
    if (offsets.empty()) continue;
    std::printf("%-9s %9zu %9.4f %9.4f %9.4f\n", StudioMirrorName(kind), offsets.size(),
                offsets[offsets.size() / 2], offsets[offsets.size() * 99 / 100], offsets.back());
  }
}

void GridTable() {
  std::printf("\nDrawing grids 8 x 6, default setups\n");
  std::printf("%-9s %14s %16s %12s %10s\n", "mirror", "line error mm", "labels inside",
              "smallest mm", "seconds");
  for (const StudioMirror kind : kMirrors) {
    const auto start = std::chrono::steady_clock::now();
    const DrawingGrid grid = MakeDrawingGrid(DefaultSetup(kind), {});
    const double seconds = Seconds(start);
    int inside = 0;
    double smallest = 1e9;
    for (const GridLabel& label : grid.labels) {
      inside += label.inside ? 1 : 0;
      smallest = std::min(smallest, label.sizeMm);
    }
    std::printf("%-9s %14.4f %13d/%zu %12.2f %10.2f\n", StudioMirrorName(kind),
                grid.largestLineErrorMm, inside, grid.labels.size(), smallest, seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --no-overlay: the first and last tables; --overlay: the overlay alone.
  const bool only = argc > 1 && std::strcmp(argv[1], "--overlay") == 0;
  const bool overlay = !(argc > 1 && std::strcmp(argv[1], "--no-overlay") == 0);
  if (!only) ErrorTable();
  if (overlay) OverlayTable();
  if (!only) GridTable();
  return 0;
}
