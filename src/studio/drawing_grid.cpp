// The grid pages: the plain grid fitted to the printable area, the grid's lines mapped through
// the mirror, each label placed where its box lies inside the image of its own cell (the cell's
// outline mapped densely, a disc round a cone's apex cut out of it), the photo and its
// anamorphosis under them, and the sample drawing with its key.
#include "studio/drawing_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "studio/marks.h"
#include "studio/print_renderer.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

constexpr double kHeadingMm = 12.0;  // room above the plain grid for its two lines of text
constexpr double kGridStrokeMm = 0.3;
constexpr double kLabelMostMm = 4.0;
constexpr double kLabelLeastMm = 1.2;
constexpr double kLabelRimMm = 0.3;  // kept free round a label's box
constexpr double kCapHeight = 0.73;  // of the font size: the letters' and digits' height
constexpr double kPhotoOpacity = 0.3;
constexpr double kOutlineSpacingMm = 0.25;  // the cells' mapped outlines: points this far apart

VectorPath Line(PathPoint a, PathPoint b) {
  VectorPath path{a, {}, false};
  path.segments.push_back({PathSegment::Kind::Line, {}, {}, b});
  return path;
}

// The grid's lines and frame in its own units: columns + 1 down, rows + 1 across.
std::vector<VectorPath> GridLines(int columns, int rows, double width, double height) {
  std::vector<VectorPath> lines;
  for (int c = 0; c <= columns; ++c) {
    const double x = width * c / columns;
    lines.push_back(Line({x, 0.0}, {x, height}));
  }
  for (int r = 0; r <= rows; ++r) {
    const double y = height * r / rows;
    lines.push_back(Line({0.0, y}, {width, y}));
  }
  return lines;
}

// A smiling face with a hat, in the grid's units: the sample picture of the key.
std::vector<VectorPath> SampleDrawing(double width, double height) {
  const double cx = width / 2.0, cy = height * 0.55, r = std::min(width, height) * 0.32;
  std::vector<VectorPath> paths;
  paths.push_back(CirclePath({cx, cy}, r, true));
  paths.push_back(CirclePath({cx - 0.38 * r, cy - 0.25 * r}, 0.12 * r, true));
  paths.push_back(CirclePath({cx + 0.38 * r, cy - 0.25 * r}, 0.12 * r, true));
  VectorPath smile{{cx - 0.55 * r, cy + 0.3 * r}, {}, false};
  smile.segments.push_back({PathSegment::Kind::Cubic,
                            {cx - 0.3 * r, cy + 0.75 * r},
                            {cx + 0.3 * r, cy + 0.75 * r},
                            {cx + 0.55 * r, cy + 0.3 * r}});
  paths.push_back(smile);
  VectorPath hat{{cx - 0.8 * r, cy - 0.6 * r}, {}, true};
  hat.segments.push_back({PathSegment::Kind::Line, {}, {}, {cx - 0.15 * r, cy - 1.5 * r}});
  hat.segments.push_back({PathSegment::Kind::Line, {}, {}, {cx + 0.8 * r, cy - 0.6 * r}});
  paths.push_back(hat);
  return paths;
}

// Paths in the grid's units placed on a page: scaled by `scale` from the point `at`.
std::vector<VectorPath> Placed(const std::vector<VectorPath>& paths, PathPoint at, double scale) {
  std::vector<VectorPath> placed = paths;
  const auto move = [&](PathPoint& p) { p = {at.x + p.x * scale, at.y + p.y * scale}; };
  for (VectorPath& path : placed) {
    move(path.start);
    for (PathSegment& segment : path.segments) {
      move(segment.control1);
      move(segment.control2);
      move(segment.end);
    }
  }
  return placed;
}

// Where the plain grid lies on its page.
struct PlainPlacement {
  PathPoint corner;
  double scale = 1.0;  // mm per grid unit
};

PlainPlacement PlacePlain(const PrintPlan& plan, double width, double height) {
  const PrintLayout& layout = plan.layout;
  const double roomWidth = layout.paperWidthMm - 2.0 * layout.marginMm;
  const double roomHeight = layout.paperHeightMm - 2.0 * layout.marginMm - kHeadingMm;
  const double scale = std::min(roomWidth / width, roomHeight / height);
  return {{layout.marginMm + (roomWidth - width * scale) / 2.0,
           layout.marginMm + kHeadingMm + (roomHeight - height * scale) / 2.0},
          scale};
}

VectorText Heading(const PrintPlan& plan, double line, const std::string& text) {
  return {{plan.layout.marginMm, plan.layout.marginMm + 4.0 + 5.0 * line},
          3.5,
          VectorText::Anchor::Start,
          text};
}

// The plain grid's page: the grid, its labels in the cells' middles, the heading.
VectorPage PlainPage(const PrintPlan& plan, const GridOptions& options, double width, double height,
                     const std::string& heading, const std::string& more) {
  VectorPage page{plan.layout.paperWidthMm, plan.layout.paperHeightMm, {}};
  const PlainPlacement at = PlacePlain(plan, width, height);
  VectorLayer grid;
  grid.name = "grid";
  grid.strokeWidthMm = kGridStrokeMm;
  grid.grey = 96;
  grid.paths = Placed(GridLines(options.columns, options.rows, width, height), at.corner, at.scale);
  const double cellWidth = width * at.scale / options.columns;
  const double cellHeight = height * at.scale / options.rows;
  const double size = std::min(kLabelMostMm, 0.3 * std::min(cellWidth, cellHeight));
  for (int r = 0; r < options.rows; ++r) {
    for (int c = 0; c < options.columns; ++c) {
      grid.texts.push_back({{at.corner.x + cellWidth * (c + 0.5),
                             at.corner.y + cellHeight * (r + 0.5) + kCapHeight * size / 2.0},
                            size,
                            VectorText::Anchor::Middle,
                            GridCellName(c, r)});
    }
  }
  grid.texts.push_back(Heading(plan, 0, heading));
  grid.texts.push_back(Heading(plan, 1, more));
  page.layers.push_back(std::move(grid));
  return page;
}

// --- the labels' places in the distorted cells ---

double Cross(PathPoint o, PathPoint a, PathPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool SegmentsCross(PathPoint a, PathPoint b, PathPoint c, PathPoint d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Whether the box (centre, half sizes) lies inside the outlines: its corners inside, no edge of
// an outline crossing its sides.
bool BoxInside(const std::vector<std::vector<PathPoint>>& outlines, PathPoint centre, double halfW,
               double halfH) {
  const PathPoint corners[4] = {{centre.x - halfW, centre.y - halfH},
                                {centre.x + halfW, centre.y - halfH},
                                {centre.x + halfW, centre.y + halfH},
                                {centre.x - halfW, centre.y + halfH}};
  for (const PathPoint& corner : corners) {
    if (!InsideOutlines(outlines, corner)) return false;
  }
  for (const auto& outline : outlines) {
    for (std::size_t k = 0; k < outline.size(); ++k) {
      const PathPoint a = outline[k];
      const PathPoint b = outline[(k + 1) % outline.size()];
      if (std::max(a.x, b.x) < centre.x - halfW || std::min(a.x, b.x) > centre.x + halfW ||
          std::max(a.y, b.y) < centre.y - halfH || std::min(a.y, b.y) > centre.y + halfH) {
        continue;
      }
      for (int side = 0; side < 4; ++side) {
        if (SegmentsCross(a, b, corners[side], corners[(side + 1) % 4])) return false;
      }
    }
  }
  return true;
}

// The cell's outline in the grid's units, as closed loops: its rectangle, with a small disc
// round the apex cut out when the apex lies in or on it.
std::vector<std::vector<PathPoint>> CellOutline(double x0, double y0, double x1, double y1,
                                                bool apex, PathPoint a, double rho) {
  constexpr int kEdgePoints = 64;
  std::vector<PathPoint> loop;
  const PathPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int side = 0; side < 4; ++side) {
    const PathPoint p = corners[side], q = corners[(side + 1) % 4];
    std::vector<double> at;
    for (int k = 0; k < kEdgePoints; ++k) at.push_back(static_cast<double>(k) / kEdgePoints);
    // Beside the apex, points closer than the disc's radius, so the disc cuts some out.
    const double length = std::hypot(q.x - p.x, q.y - p.y);
    if (apex && length > 0.0) {
      const double along = ((a.x - p.x) * (q.x - p.x) + (a.y - p.y) * (q.y - p.y)) / length;
      for (int k = -8; k <= 8; ++k) {
        const double t = (along + k * rho / 4.0) / length;
        if (t >= 0.0 && t < 1.0) at.push_back(t);
      }
      std::sort(at.begin(), at.end());
    }
    for (const double t : at) loop.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
  }
  const auto near = [&](PathPoint p) { return std::hypot(p.x - a.x, p.y - a.y) <= rho; };
  const bool touches =
      apex && a.x >= x0 - rho && a.x <= x1 + rho && a.y >= y0 - rho && a.y <= y1 + rho;
  if (!touches) return {loop};
  const bool within = a.x - x0 > rho && x1 - a.x > rho && a.y - y0 > rho && y1 - a.y > rho;
  const auto arc = [&](double from, double to, int count) {
    std::vector<PathPoint> points;
    for (int k = 0; k <= count; ++k) {
      const double angle = from + (to - from) * k / count;
      points.push_back({a.x + rho * std::cos(angle), a.y + rho * std::sin(angle)});
    }
    return points;
  };
  if (within) return {loop, arc(0.0, 2.0 * std::numbers::pi, 256)};
  // The loop from a point outside the disc; each stretch inside it replaced by the arc that
  // runs inside the rectangle.
  std::size_t start = 0;
  while (start < loop.size() && near(loop[start])) ++start;
  if (start == loop.size()) return {};
  std::vector<PathPoint> cut;
  bool inside = false;
  double exitAngle = 0.0;
  for (std::size_t k = 0; k <= loop.size(); ++k) {
    const PathPoint p = loop[(start + k) % loop.size()];
    if (near(p)) {
      if (!inside) exitAngle = std::atan2(cut.back().y - a.y, cut.back().x - a.x);
      inside = true;
      continue;
    }
    if (inside) {
      const double entry = std::atan2(p.y - a.y, p.x - a.x);
      // Of the two ways round, the one whose middle lies in the rectangle.
      double to = entry;
      while (to <= exitAngle) to += 2.0 * std::numbers::pi;
      const double middle = (exitAngle + to) / 2.0;
      const PathPoint m{a.x + rho * std::cos(middle), a.y + rho * std::sin(middle)};
      if (!(m.x >= x0 && m.x <= x1 && m.y >= y0 && m.y <= y1)) to -= 2.0 * std::numbers::pi;
      const std::vector<PathPoint> around = arc(exitAngle, to, 64);
      cut.insert(cut.end(), around.begin() + 1, around.end() - 1);
      inside = false;
    }
    if (k < loop.size()) cut.push_back(p);
  }
  return {cut};
}

// The loop mapped onto the sheet, points added wherever neighbours land further apart than the
// spacing; false when a point of it does not land.
bool MapLoop(const SheetMapping& mapping, const std::vector<PathPoint>& loop,
             std::vector<PathPoint>& out) {
  out.clear();
  const auto land = [&](PathPoint p, PathPoint& at) { return mapping.map(p.x, p.y, at); };
  PathPoint previousAt;
  if (!land(loop.front(), previousAt)) return false;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const PathPoint p = loop[k];
    const PathPoint q = loop[(k + 1) % loop.size()];
    PathPoint pAt = previousAt, qAt;
    if (!land(q, qAt)) return false;
    // Depth first between p and q.
    struct Span {
      PathPoint p, pAt, q, qAt;
      int depth;
    };
    std::vector<Span> stack{{p, pAt, q, qAt, 0}};
    while (!stack.empty()) {
      const Span s = stack.back();
      stack.pop_back();
      out.push_back(s.pAt);
      if (s.depth >= 12 || std::hypot(s.pAt.x - s.qAt.x, s.pAt.y - s.qAt.y) <= kOutlineSpacingMm)
        continue;
      const PathPoint m{(s.p.x + s.q.x) / 2.0, (s.p.y + s.q.y) / 2.0};
      PathPoint mAt;
      if (!land(m, mAt)) return false;
      stack.push_back({m, mAt, s.q, s.qAt, s.depth + 1});
      stack.push_back({s.p, s.pAt, m, mAt, s.depth + 1});
      out.pop_back();
    }
    previousAt = qAt;
  }
  return true;
}

GridLabel PlaceLabel(const SheetMapping& mapping, int column, int row, double x0, double y0,
                     double x1, double y1, bool apex, PathPoint a, double rho) {
  GridLabel label;
  label.text = GridCellName(column, row);
  label.column = column;
  label.row = row;
  label.whole = true;
  for (const auto& loop : CellOutline(x0, y0, x1, y1, apex, a, rho)) {
    std::vector<PathPoint> mapped;
    if (!MapLoop(mapping, loop, mapped)) {
      label.whole = false;
      break;
    }
    label.cell.push_back(std::move(mapped));
  }
  if (label.cell.empty()) label.whole = false;
  const double fractions[] = {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8};
  std::vector<PathPoint> candidates;
  for (const double fy : fractions) {
    for (const double fx : fractions) {
      PathPoint at;
      if (mapping.map(x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy, at)) candidates.push_back(at);
    }
  }
  if (candidates.empty()) return label;
  label.centre = candidates.front();
  label.sizeMm = kLabelLeastMm;
  if (!label.whole) return label;
  for (double size = kLabelMostMm; size >= kLabelLeastMm * 0.999; size *= 0.85) {
    const double halfW = LetteringWidth(label.text, size) / 2.0 + kLabelRimMm;
    const double halfH = kCapHeight * size / 2.0 + kLabelRimMm;
    for (const PathPoint& at : candidates) {
      if (BoxInside(label.cell, at, halfW, halfH)) {
        label.centre = at;
        label.sizeMm = size;
        label.boxWidthMm = 2.0 * halfW;
        label.boxHeightMm = 2.0 * halfH;
        label.inside = true;
        return label;
      }
    }
  }
  return label;
}

// The apex of a cone in the grid's units, when it shows.
bool ApexInGrid(const PrintPlan& plan, double width, double height, PathPoint& at) {
  const StudioMirror kind = plan.setup.mirror.kind;
  if (kind != StudioMirror::ConeApexUp && kind != StudioMirror::ConeApexDown) return false;
  double cx = 0.0, cy = 0.0;
  if (!ProjectToCamera(plan.geometry, plan.geometry.scene.coneApex, cx, cy)) return false;
  const double s2 = plan.geometry.scene.cameraScale;
  const PixelRect& rect = plan.pictureRect;
  at.x = (static_cast<double>(plan.width / 2) + s2 * cx - rect.x) * width / rect.width;
  at.y = (plan.height * 0.5 - s2 * cy - rect.y) * height / rect.height;
  return true;
}

// The photo's anamorphosis as the raster print makes it, at no more than 150 dpi.
std::shared_ptr<const Bitmap> Anamorphosis(const PrintPlan& plan, const Bitmap& picture) {
  const double dpi = std::min(plan.dpi, 150.0);
  const PrintPlan small =
      ResolvePlan(plan.setup, plan.layout, dpi, picture.width(), picture.height());
  BitmapSink sink(small.width, small.height);
  RenderPrint(small, picture, sink);
  return std::make_shared<const Bitmap>(std::move(sink.bitmap()));
}

}  // namespace

std::string GridCellName(int column, int row) {
  char name[16];
  std::snprintf(name, sizeof name, "%c%d", static_cast<char>('A' + column), row + 1);
  return name;
}

bool InsideOutlines(const std::vector<std::vector<PathPoint>>& outlines, PathPoint p) {
  bool inside = false;
  for (const auto& outline : outlines) {
    for (std::size_t k = 0, j = outline.size() - 1; k < outline.size(); j = k++) {
      const PathPoint a = outline[k], b = outline[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

DrawingGrid MakeDrawingGrid(const PrintSetup& setup, const GridOptions& options) {
  if (options.columns < 1 || options.columns > kMaxGridColumns || options.rows < 1 ||
      options.rows > kMaxGridRows) {
    throw StudioError("A grid has 1 to " + std::to_string(kMaxGridColumns) + " columns and 1 to " +
                      std::to_string(kMaxGridRows) + " rows, not " +
                      std::to_string(options.columns) + " x " + std::to_string(options.rows));
  }
  DrawingGrid grid;
  if (options.picture && !options.picture->empty()) {
    grid.width = options.picture->width();
    grid.height = options.picture->height();
  } else {
    grid.width = 100.0 * options.columns;
    grid.height = 100.0 * options.rows;
  }
  grid.plan = PlanDrawing(setup, grid.width, grid.height);
  const PrintPlan& plan = grid.plan;
  const SheetMapping mapping(plan, grid.width, grid.height);
  const PathMappingOptions mappingOptions{options.toleranceMm, options.cubics};

  // Page 1: the plain grid, the photo faintly under it.
  VectorPage plain = PlainPage(
      plan, options, grid.width, grid.height, "Draw your picture in this grid, cell by cell.",
      "Then copy each cell into the cell of the same name on the next page.");
  if (options.picture && !options.picture->empty()) {
    const PlainPlacement at = PlacePlain(plan, grid.width, grid.height);
    VectorLayer photo;
    photo.name = "picture";
    photo.images.push_back({options.picture, at.corner.x, at.corner.y, grid.width * at.scale,
                            grid.height * at.scale, kPhotoOpacity});
    plain.layers.insert(plain.layers.begin(), std::move(photo));
  }
  grid.pages.push_back(std::move(plain));

  // Page 2: the grid through the mirror, its labels in their cells, the marks.
  const std::vector<VectorPath> lines =
      GridLines(options.columns, options.rows, grid.width, grid.height);
  const MappedPaths mapped = MapPaths(mapping, lines, mappingOptions, 0);
  grid.largestLineErrorMm = MeasurePathError(mapping, lines, mapped, 0.02).largestMm;
  PathPoint apex;
  const bool hasApex = ApexInGrid(plan, grid.width, grid.height, apex);
  const double cellWidth = grid.width / options.columns;
  const double cellHeight = grid.height / options.rows;
  // The disc cut round the apex: well outside the rays the cone's own test refuses.
  const double mmPerUnit = plan.layout.pictureWidthMm / grid.width;
  const double rho =
      std::max(1e-3 * std::min(cellWidth, cellHeight), 20.0 * std::sqrt(1e-7) / mmPerUnit);
  for (int r = 0; r < options.rows; ++r) {
    for (int c = 0; c < options.columns; ++c) {
      grid.labels.push_back(PlaceLabel(mapping, c, r, cellWidth * c, cellHeight * r,
                                       cellWidth * (c + 1), cellHeight * (r + 1), hasApex, apex,
                                       rho));
    }
  }
  VectorPage distorted{plan.layout.paperWidthMm, plan.layout.paperHeightMm, {}};
  if (options.picture && !options.picture->empty()) {
    VectorLayer photo;
    photo.name = "picture";
    const double mmPerPixel = 1.0 / PixelsPerMm(plan.dpi);
    photo.images.push_back({Anamorphosis(plan, *options.picture), plan.layout.marginMm,
                            plan.layout.marginMm, plan.width * mmPerPixel, plan.height * mmPerPixel,
                            kPhotoOpacity});
    distorted.layers.push_back(std::move(photo));
  }
  VectorLayer gridLayer;
  gridLayer.name = "grid";
  gridLayer.strokeWidthMm = kGridStrokeMm;
  gridLayer.grey = 96;
  gridLayer.paths = mapped.paths;
  for (const GridLabel& label : grid.labels) {
    if (label.sizeMm <= 0.0) continue;
    gridLayer.texts.push_back({{label.centre.x, label.centre.y + kCapHeight * label.sizeMm / 2.0},
                               label.sizeMm,
                               VectorText::Anchor::Middle,
                               label.text});
  }
  distorted.layers.push_back(gridLayer);
  if (setup.marks) distorted.layers.push_back(VectorMarks(plan, options.cubics));
  grid.pages.push_back(distorted);

  // Pages 3 and 4: a sample drawing on the plain grid, and its anamorphosis: the key.
  const std::vector<VectorPath> sample = SampleDrawing(grid.width, grid.height);
  VectorPage question =
      PlainPage(plan, options, grid.width, grid.height, "A sample to practise on.",
                "Copy it cell by cell onto the grid of page 2; the next page shows the answer.");
  {
    const PlainPlacement at = PlacePlain(plan, grid.width, grid.height);
    VectorLayer art;
    art.name = "art";
    art.strokeWidthMm = 0.5;
    art.paths = Placed(sample, at.corner, at.scale);
    if (!options.cubics) FlattenCubics(art.paths, 0.01);
    question.layers.front().grey = 170;
    question.layers.push_back(std::move(art));
  }
  grid.pages.push_back(std::move(question));
  VectorPage key{plan.layout.paperWidthMm, plan.layout.paperHeightMm, {}};
  gridLayer.grey = 170;
  key.layers.push_back(gridLayer);
  VectorLayer art;
  art.name = "art";
  art.strokeWidthMm = 0.5;
  art.paths = MapPaths(mapping, sample, mappingOptions, 0).paths;
  key.layers.push_back(std::move(art));
  if (setup.marks) key.layers.push_back(VectorMarks(plan, options.cubics));
  grid.pages.push_back(std::move(key));
  return grid;
}

}  // namespace lustrowidy
