// Drawing grids and the marks as line art: the grid's lines exact, each label inside its own
// distorted cell, the vector marks on the raster marks.
#include "studio/drawing_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "studio/marks.h"
#include "studio/studio_error.h"
#include "studio/studio_fixtures.h"

namespace lustrowidy {
namespace {

// The cell's image as this test sees it: the cell's outline mapped as one closed path at a fine
// tolerance, its cubics followed at 64 points each, the pieces joined in order.
std::vector<PathPoint> MappedCell(const SheetMapping& mapping, double x0, double y0, double x1,
                                  double y1) {
  VectorPath cell{{x0, y0}, {}, true};
  for (const PathPoint p : {PathPoint{x1, y0}, PathPoint{x1, y1}, PathPoint{x0, y1}}) {
    cell.segments.push_back({PathSegment::Kind::Line, {}, {}, p});
  }
  const MappedPaths mapped = MapPaths(mapping, {cell}, {0.01, false});
  std::vector<PathPoint> outline;
  for (const VectorPath& path : mapped.paths) {
    outline.push_back(path.start);
    for (const PathSegment& segment : path.segments) outline.push_back(segment.end);
  }
  return outline;
}

TEST(DrawingGrid, EveryLabelLiesInsideItsOwnDistortedCell) {
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    const DrawingGrid grid = MakeDrawingGrid(SmallSetup(kind, 100.0), {});
    ASSERT_EQ(grid.pages.size(), 4u);
    EXPECT_LE(grid.largestLineErrorMm, 0.1);
    ASSERT_EQ(grid.labels.size(), 48u);
    const SheetMapping mapping(grid.plan, grid.width, grid.height);

    const bool cone = kind == StudioMirror::ConeApexUp || kind == StudioMirror::ConeApexDown;
    for (const GridLabel& label : grid.labels) {
      SCOPED_TRACE(label.text);
      ASSERT_TRUE(label.whole);
      ASSERT_TRUE(label.inside);
      // Points over the label's box (the text's width and cap height, without the 0.3 mm rim
      // the grid keeps round it), in its own cell's outline as the grid found it.
      const double w = label.boxWidthMm - 0.6, h = label.boxHeightMm - 0.6;
      for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
          const PathPoint p{label.centre.x + w * (i / 4.0 - 0.5),
                            label.centre.y + h * (j / 4.0 - 0.5)};
          EXPECT_TRUE(InsideOutlines(label.cell, p));
        }
      }
      // And in the outline this test maps itself, where the cell keeps clear of a cone's apex
      // (whose ring the outline of a cell at the apex follows only in the grid's own).
      const double cw = grid.width / 8.0, ch = grid.height / 6.0;
      const int c = label.column, r = label.row;
      if (cone && (c == 3 || c == 4) && (r == 2 || r == 3)) continue;
      const std::vector<PathPoint> own =
          MappedCell(mapping, cw * c, ch * r, cw * (c + 1), ch * (r + 1));
      for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
          const PathPoint p{label.centre.x + w * (i / 4.0 - 0.5),
                            label.centre.y + h * (j / 4.0 - 0.5)};
          EXPECT_TRUE(InsideOutlines({own}, p));
        }
      }
    }
  }
}

TEST(DrawingGrid, GridsOutOfRangeAreRefused) {
  GridOptions options;
  options.columns = 27;
  EXPECT_THROW(MakeDrawingGrid(DefaultSetup(StudioMirror::Cylinder), options), StudioError);
  options.columns = 8;
  options.rows = 0;
  EXPECT_THROW(MakeDrawingGrid(DefaultSetup(StudioMirror::Cylinder), options), StudioError);
}

TEST(VectorMarks, TheyLieOnTheRasterMarks) {
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    const PrintPlan plan = PlanPrint(SmallSetup(kind, 300.0), 400, 300);
    Bitmap raster(plan.width, plan.height);
    std::vector<std::uint8_t> paper(static_cast<std::size_t>(plan.width) * plan.height, 1);
    MarksPainter(plan).paint(0, plan.height, raster.row(0),
                             static_cast<std::size_t>(raster.stride()), paper.data());
    const VectorLayer marks = VectorMarks(plan, false);
    EXPECT_EQ(marks.name, "marks");
    EXPECT_EQ(marks.texts.size(), 2u + MarksPainter(plan).scaleBars().size());
    const double ppm = PixelsPerMm(plan.dpi);
    // Every point of every line of the marks on an inked pixel, or beside one.
    int points = 0;
    for (const VectorPath& path : marks.paths) {
      PathPoint from = path.start;
      std::vector<PathSegment> segments = path.segments;
      if (path.closed) segments.push_back({PathSegment::Kind::Line, {}, {}, path.start});
      for (const PathSegment& segment : segments) {
        for (int k = 0; k <= 20; ++k) {
          const double t = k / 20.0;
          const double x = (from.x + (segment.end.x - from.x) * t - plan.layout.marginMm) * ppm;
          const double y = (from.y + (segment.end.y - from.y) * t - plan.layout.marginMm) * ppm;
          int darkest = 255;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              const int px = static_cast<int>(std::floor(x)) + dx;
              const int py = static_cast<int>(std::floor(y)) + dy;
              if (px >= 0 && py >= 0 && px < plan.width && py < plan.height) {
                darkest = std::min<int>(darkest, raster.row(py)[3 * px]);
              }
            }
          }
          EXPECT_LT(darkest, 128) << x << ", " << y;
          ++points;
        }
        from = segment.end;
      }
    }
    EXPECT_GT(points, 200);
  }
}

}  // namespace
}  // namespace lustrowidy
