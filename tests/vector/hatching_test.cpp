// Hatching by scanlines on hand-worked areas: lines through vertices, turned lines, and the
// refusal of a spacing that would give endless lines.
#include "studio/hatching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

struct Piece {
  double x0, y0, x1, y1;
};

std::vector<Piece> Pieces(const std::vector<VectorPath>& hatches) {
  std::vector<Piece> pieces;
  for (const VectorPath& h : hatches) {
    EXPECT_EQ(h.segments.size(), 1u);
    pieces.push_back({h.start.x, h.start.y, h.segments[0].end.x, h.segments[0].end.y});
  }
  return pieces;
}

// A diamond whose corners lie on the hatch lines (y = 1, 3, 5 at spacing 2): the line through
// the side corners crosses it whole, the lines through the top and bottom corners give nothing.
// A 10 x 4 rectangle hatched at 90 degrees gives the vertical lines x = 1, 3, ... 9 across it.
TEST(Hatching, LinesThroughCornersAndTurnedLines) {
  const std::vector<Piece> diamond =
      Pieces(HatchArea({{{10, 1}, {12, 3}, {10, 5}, {8, 3}}}, FillRule::EvenOdd, 2.0, 0.0));
  ASSERT_EQ(diamond.size(), 1u);
  EXPECT_DOUBLE_EQ(diamond[0].y0, 3.0);
  EXPECT_DOUBLE_EQ(std::min(diamond[0].x0, diamond[0].x1), 8.0);
  EXPECT_DOUBLE_EQ(std::max(diamond[0].x0, diamond[0].x1), 12.0);

  const std::vector<Piece> turned =
      Pieces(HatchArea({{{0, 0}, {10, 0}, {10, 4}, {0, 4}}}, FillRule::NonZero, 2.0, 90.0));
  ASSERT_EQ(turned.size(), 5u);
  std::vector<double> xs;
  for (const Piece& p : turned) {
    EXPECT_NEAR(p.x0, p.x1, 1e-12);
    EXPECT_NEAR(std::min(p.y0, p.y1), 0.0, 1e-12);
    EXPECT_NEAR(std::max(p.y0, p.y1), 4.0, 1e-12);
    xs.push_back(std::round(p.x0 * 1e9) / 1e9);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{1, 3, 5, 7, 9}));

  EXPECT_THROW(HatchArea({{{0, 0}, {10, 0}, {10, 4}}}, FillRule::NonZero, 0.0, 0.0), StudioError);
  EXPECT_THROW(HatchArea({{{0, 0}, {1e9, 0}, {1e9, 1e9}}}, FillRule::NonZero, 1e-3, 0.0),
               StudioError);
  // Far from the origin, where adding 1 to a line's number does not change it: the count ends.
  EXPECT_LE(HatchArea({{{0, 1e18}, {10, 1e18}, {10, 1e18 + 500}, {0, 1e18 + 500}}},
                      FillRule::NonZero, 1.0, 0.0)
                .size(),
            1000u);
}

}  // namespace
}  // namespace lustrowidy
