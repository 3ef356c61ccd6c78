// Tracing raster line drawings with potrace: shapes of ink come back as their outlines in pixel
// units, holes as inner outlines; a drawing without ink is refused.
#include <gtest/gtest.h>

#include <cmath>

#include "imaging/bitmap.h"
#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"
#include "lineart/svg_line_art.h"
#include "studio/raster_tracing.h"
#include "studio/studio_error.h"
#include "studio/vector_shapes.h"

namespace lustrowidy {
namespace {

// Every point of the path, its cubics at 32 steps.
std::vector<PathPoint> Dense(const VectorPath& path) {
  std::vector<PathPoint> points{path.start};
  PathPoint at = path.start;
  for (const PathSegment& s : path.segments) {
    if (s.kind == PathSegment::Kind::Cubic) {
      for (int k = 1; k < 32; ++k) points.push_back(CubicPoint(at, s, k / 32.0));
    }
    points.push_back(s.end);
    at = s.end;
  }
  return points;
}

// A white bitmap with the pixels whose centres the test accepts painted black.
template <typename Inside>
Bitmap Drawing(int width, int height, Inside inside) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inside(x + 0.5, y + 0.5)) bitmap.setPixel(x, y, clBlack);
  return bitmap;
}

// A block of ink is outlined along its pixels' edges (y down, as the picture); a ring of ink
// gives its outer and its inner circle; the picture's size is the
// bitmap's.
TEST(RasterTracing, InkIsOutlinedWhereItLies) {
  const VectorPicture block = TraceLineDrawing(
      Drawing(40, 20, [](double x, double y) { return x > 10 && x < 30 && y > 5 && y < 15; }));
  EXPECT_EQ(block.width, 40.0);
  EXPECT_EQ(block.height, 20.0);
  ASSERT_EQ(block.paths.size(), 1u);
  EXPECT_TRUE(block.paths[0].closed);
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const PathPoint& p : Dense(block.paths[0])) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
    // On the block's edge.
    EXPECT_LT(
        std::min({std::abs(p.x - 10), std::abs(p.x - 30), std::abs(p.y - 5), std::abs(p.y - 15)}),
        0.5);
  }
  EXPECT_NEAR(left, 10.0, 0.3);
  EXPECT_NEAR(right, 30.0, 0.3);
  EXPECT_NEAR(top, 5.0, 0.3);
  EXPECT_NEAR(bottom, 15.0, 0.3);

  const VectorPicture ring = TraceLineDrawing(Drawing(100, 100, [](double x, double y) {
    const double r = std::hypot(x - 50, y - 40);
    return r > 20 && r < 24;
  }));
  ASSERT_EQ(ring.paths.size(), 2u);
  for (const VectorPath& path : ring.paths) {
    const std::vector<PathPoint> points = Dense(path);
    const double radius = std::hypot(points[0].x - 50, points[0].y - 40);
    const double expected = radius > 22 ? 24.0 : 20.0;
    // Within three quarters of a pixel: the pixels' staircase, smoothed.
    for (const PathPoint& p : points) EXPECT_NEAR(std::hypot(p.x - 50, p.y - 40), expected, 0.75);
  }
}

class RasterLineArt : public testing::ScratchFolderTest {};

// A picture file goes through the picture reader and the tracer; paper without ink is refused.
TEST_F(RasterLineArt, PictureFilesAreTracedAndBlankOnesRefused) {
  SavePictureToFile(Drawing(30, 30, [](double x, double y) { return std::abs(x - y) < 2; }),
                    PathOf("line.png"));
  const VectorPicture line = ReadLineArt(PathOf("line.png"));
  EXPECT_EQ(line.width, 30.0);
  ASSERT_EQ(line.paths.size(), 1u);
  for (const PathPoint& p : Dense(line.paths[0])) EXPECT_LT(std::abs(p.x - p.y), 2.5);

  SavePictureToFile(Bitmap(30, 30), PathOf("blank.png"));
  try {
    ReadLineArt(PathOf("blank.png"));
    ADD_FAILURE() << "traced";
  } catch (const StudioError& error) {
    EXPECT_STREQ(error.what(), "The line drawing has no dark lines to trace");
  }
}

}  // namespace
}  // namespace lustrowidy
