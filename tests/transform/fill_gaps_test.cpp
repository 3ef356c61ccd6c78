// Gap filling: the search table's rule, the order of candidates, the border and the no-reach case.
#include "transform/fill_gaps.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "recording_observer.h"
#include "test_seed.h"

namespace lustrowidy {
namespace {

using testing::RecordingObserver;

// Each of the 807 table entries gives four probes, quarter turns of one another, so together they
// must cover the disc of reach 32 around a pixel once each, minus four offsets, nearest first.
TEST(FillOffsetsTest, ProbesCoverTheDiscOnceExceptTheFourLeftOut) {
  std::set<std::pair<int, int>> probes;
  int previousSquare = 0;
  for (std::size_t k = 0; k < 807; ++k) {
    // The table stores d minus one, so d is at least 1; a stored {0, 0} entry stands for (1, 0).
    const int d = FillOffsets[k][0] + 1;
    const int c = FillOffsets[k][1];
    SCOPED_TRACE(::testing::Message() << "entry " << k + 1 << " (" << d << ", " << c << ")");
    // Squared distances never fall, so nearer candidates are always tried before farther ones;
    // equal distances may follow each other.
    ASSERT_GE(d * d + c * c, previousSquare);
    previousSquare = d * d + c * c;
    // The probe order (d, c), (-d, -c), (-c, d), (c, -d) is what the search-order cases below call
    // P1 to P4; a failed insert means two entries share a probe.
    for (const auto& probe :
         {std::pair{d, c}, std::pair{-d, -c}, std::pair{-c, d}, std::pair{c, -d}}) {
      EXPECT_TRUE(probes.insert(probe).second) << "repeated probe";
    }
  }
  std::set<std::pair<int, int>> expected;
  for (int dx = -32; dx <= 32; ++dx) {
    for (int dy = -32; dy <= 32; ++dy) {
      // The bound is 1025 rather than 1024 so that (1, 32) and (32, 1), with squared distance 1 +
      // 1024, belong to the disc.
      if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= 32 * 32 + 1) {
        expected.insert({dx, dy});
      }
    }
  }
  // These four are the rotations of (1, 32); erase returning 1 shows each was in the disc. Their
  // mirror images, such as (32, 1), stay in the table.
  for (const auto& leftOut :
       {std::pair{1, 32}, std::pair{-1, -32}, std::pair{-32, 1}, std::pair{32, -1}}) {
    EXPECT_EQ(expected.erase(leftOut), 1u);
  }
  EXPECT_EQ(probes, expected);
  // The entry after the last one is a raw {0, 0}, checked before the +1 is applied.
  EXPECT_EQ(FillOffsets[807][0], 0);
  EXPECT_EQ(FillOffsets[807][1], 0);
}

// A white 101 x 101 B1 with a few painted pixels around the centre (50, 50), whose reach of 32
// stays inside the picture; B2 starts with a marker colour so that "not written" shows.
struct CentreScene {
  static constexpr int kSize = 101;
  static constexpr int kCentre = 50;
  static constexpr TColor kMarker = 0x123456;

  // B2 is filled with the marker so that a pixel the pass leaves alone still shows the marker
  // afterwards.
  CentreScene() : a1(kSize, kSize), b1(kSize, kSize), b2(kSize, kSize) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        b2.setPixel(x, y, kMarker);
      }
    }
  }
  // Paints the given offsets around the centre, runs the pass once and returns what it wrote at
  // the centre.
  TColor FillCentre(const std::vector<std::pair<std::pair<int, int>, TColor>>& painted) {
    for (const auto& [offset, colour] : painted) {
      b1.setPixel(kCentre + offset.first, kCentre + offset.second, colour);
    }
    const Bitmap before = b1;
    FillGaps(a1, b1, b2, observer);
    EXPECT_EQ(b1, before) << "B1 is only read";
    return b2.pixel(kCentre, kCentre);
  }

  Bitmap a1, b1, b2;
  RecordingObserver observer;
};

// Two candidates are painted in different colours; the colour found at the centre shows which one
// the search reached first.
TEST(FillCentreTest, FirstCandidateInSearchOrderWins) {
  constexpr TColor kFirst = 0x0000AA, kSecond = 0x00AA00;
  struct Case {
    const char* name;
    std::pair<int, int> first, second;  // painted offsets; the first must win
  };
  const Case cases[] = {
      {"(1,0) before (-1,0): P1 before P2", {1, 0}, {-1, 0}},
      {"(-1,0) before (0,1): P2 before P3", {-1, 0}, {0, 1}},
      {"(1,1) before (2,0): smaller distance", {1, 1}, {2, 0}},
      {"(1,2) before (2,1): equal distance, smaller d", {1, 2}, {2, 1}},
      {"(0,-1) before (1,1): P4 of the nearest entry", {0, -1}, {1, 1}},
      {"(-1,32) from entry (32,1) before nothing else", {-1, 32}, {40, 40}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    CentreScene scene;
    EXPECT_EQ(scene.FillCentre({{row.first, kFirst}, {row.second, kSecond}}), kFirst);
  }
}

// (1, 32) is inside the disc but left out of the table, and no other pixel is painted, so the
// centre is never written and keeps the marker.
TEST(FillCentreTest, OffsetLeftOutOfTheTableIsNeverFound) {
  CentreScene scene;
  EXPECT_EQ(scene.FillCentre({{{1, 32}, 0x0000AA}}), CentreScene::kMarker);
}

TEST(FillCentreTest, PaintedPixelsAreCopiedWhateverTheirValue) {
  for (const TColor colour : {TColor{0xFEFEFE}, clBlack, TColor{0x00FF00}}) {
    SCOPED_TRACE(colour);
    CentreScene scene;
    EXPECT_EQ(scene.FillCentre({{{0, 0}, colour}}), colour);
  }
}

// With nothing painted, a pixel within 32 of an edge has a probe such as (-32, 0) that leaves the
// picture and turns it black; the others find nothing and keep the old colour. For example, x = 31
// reaches -1, but x = 32 only reaches 0.
TEST(FillGapsTest, AllWhiteSourceGivesBlackFrameAndKeepsTheInside) {
  const Bitmap a1(320, 240);
  const Bitmap b1(320, 240);
  Bitmap b2(320, 240);
  constexpr TColor kOld = 0x336699;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      b2.setPixel(x, y, kOld);
    }
  }
  RecordingObserver observer;
  FillGaps(a1, b1, b2, observer);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool frame = x < 32 || x >= 288 || y < 32 || y >= 208;
      ASSERT_EQ(b2.pixel(x, y), frame ? clBlack : kOld) << "at (" << x << ", " << y << ")";
    }
  }
  // One progress start with the 240 rows, then one step per row.
  EXPECT_EQ(observer.starts, std::vector<int>{240});
  EXPECT_EQ(observer.steps, 240);
}

TEST(FillGapsTest, UnpaintedPixelInLastColumnBecomesBlack) {
  const Bitmap a1(5, 3);
  Bitmap b1(5, 3);
  b1.setPixel(3, 1, 0x00FF00);  // the left neighbour comes after the outside probe (5, 1)
  Bitmap b2(5, 3);
  RecordingObserver observer;
  FillGaps(a1, b1, b2, observer);
  EXPECT_EQ(b2.pixel(4, 1), clBlack);
  EXPECT_EQ(b2.pixel(3, 1), 0x00FF00);
}

TEST(FillGapsTest, SecondRunChangesNothing) {
  const testing::TestSeed seed(20240611);
  std::mt19937 random(seed.value32());
  const Bitmap a1(120, 90);
  Bitmap b1(120, 90);
  for (int k = 0; k < 60; ++k) {
    // The colour is at most 0xFFFFFE, so it is never 0xFFFFFF.
    b1.setPixel(static_cast<int>(random() % 120), static_cast<int>(random() % 90),
                static_cast<TColor>(random() % 0xFFFFFF));
  }
  Bitmap b2(120, 90);
  RecordingObserver observer;
  FillGaps(a1, b1, b2, observer);
  const Bitmap once = b2;
  FillGaps(a1, b1, b2, observer);
  EXPECT_EQ(b2, once);
}

// The pass takes its size from A1: a width of 0 with 7 rows still reports 7 rows but writes no
// pixel.
TEST(FillGapsTest, EmptySourceSizeTouchesNothing) {
  const Bitmap a1(0, 7);
  const Bitmap b1(4, 4);
  Bitmap b2(4, 4);
  b2.setPixel(0, 0, 0x0000FF);
  const Bitmap before = b2;
  RecordingObserver observer;
  FillGaps(a1, b1, b2, observer);
  EXPECT_EQ(b2, before);
  EXPECT_EQ(observer.starts, std::vector<int>{7});
  EXPECT_EQ(observer.steps, 7);
}

}  // namespace
}  // namespace lustrowidy
