// The fast gap filling against the one-pixel-at-a-time probe order: equal B2 and equal progress
// reports on seeded random pictures, at several thread counts.
#include "transform/fill_gaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "recording_observer.h"
#include "test_seed.h"
#include "thread_count_override.h"
#include "transform/fill_gaps.h"

namespace lustrowidy {
namespace {

using testing::RecordingObserver;
using testing::ThreadCountOverride;

// A colour that is never white; some are the values the border rules and the forward pass
// produce (black, near-white), the rest random.
TColor PaintedColour(std::mt19937& random) {
  switch (random() % 4) {
    case 0:
      return clBlack;
    case 1:
      return 0xFEFEFE;
    default:
      return static_cast<TColor>(random() % 0xFFFFFF);  // never 0xFFFFFF
  }
}

Bitmap RandomMarkers(int width, int height, std::mt19937& random) {
  Bitmap b2(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b2.setPixel(x, y, (random() % 3 == 0) ? clWhite : static_cast<TColor>(random() % 0x1000000));
    }
  }
  return b2;
}

// B1 patterns that reach every branch: scattered dots of any density, small clusters (the
// forward pass's holes), and dots placed at the edge of the reach of a pixel.
Bitmap RandomB1(int width, int height, std::mt19937& random) {
  Bitmap b1(width, height);
  const int kind = static_cast<int>(random() % 4);
  if (kind == 0) {  // scattered, any density from empty to full
    const double density =
        std::pow(10.0, -4.0 * std::uniform_real_distribution<double>(0, 1)(random));
    std::bernoulli_distribution painted(random() % 8 == 0 ? 0.0 : density);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (painted(random)) b1.setPixel(x, y, PaintedColour(random));
      }
    }
  } else if (kind == 1) {  // a dense patch with holes, as the forward pass leaves
    const int x0 = static_cast<int>(random() % width), y0 = static_cast<int>(random() % height);
    const int x1 = x0 + static_cast<int>(random() % 80), y1 = y0 + static_cast<int>(random() % 80);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (random() % 3 != 0) b1.setPixel(x, y, PaintedColour(random));
      }
    }
  } else {  // a few dots at distances around the reach of 32 from each other
    const int dots = 1 + static_cast<int>(random() % 6);
    int x = static_cast<int>(random() % width), y = static_cast<int>(random() % height);
    for (int k = 0; k < dots; ++k) {
      b1.setPixel(x, y, PaintedColour(random));
      const int step[][2] = {{1, 32},  {-1, 32}, {32, 1},  {31, 8},
                             {25, 20}, {32, 0},  {23, 23}, {2, 33}};
      const auto& s = step[random() % 8];
      x += (random() % 2 ? 1 : -1) * s[0];
      y += (random() % 2 ? 1 : -1) * s[1];
    }
  }
  return b1;
}

void ExpectSameFill(const Bitmap& b1, const Bitmap& b2Before) {
  const Bitmap a1(b1.width(), b1.height());
  Bitmap expected = b2Before;
  RecordingObserver expectedReports;
  FillGapsReference(a1, b1, expected, expectedReports);

  Bitmap actual = b2Before;
  RecordingObserver actualReports;
  const Bitmap b1Before = b1;
  FillGaps(a1, b1, actual, actualReports);

  EXPECT_EQ(b1, b1Before) << "B1 is only read";
  EXPECT_EQ(actualReports.starts, expectedReports.starts);
  EXPECT_EQ(actualReports.steps, expectedReports.steps);
  EXPECT_EQ(actualReports.stopQuestions, expectedReports.stopQuestions);
  ASSERT_EQ(actual.width(), expected.width());
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(FastFillTest, SameAsProbeOrderOnRandomPictures) {
  const testing::TestSeed seed;
  std::mt19937 random(seed.value32());
  for (const int threads : {1, 2, 3}) {
    const ThreadCountOverride override(threads);
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, round " << round);
      // Sizes from one pixel to a few blocks of rows, wide or narrow against the reach.
      const int width = 1 + static_cast<int>(random() % (round % 3 == 0 ? 8 : 110));
      const int height = 1 + static_cast<int>(random() % (round % 5 == 0 ? 200 : 90));
      const Bitmap b1 = RandomB1(width, height, random);
      ExpectSameFill(b1, RandomMarkers(width, height, random));
      if (HasFatalFailure()) return;
    }
  }
}

// Rows wider than the fill's tiles, with the density of painted pixels falling from dense to
// empty across each row, as around a forward pass's anamorphosis: tiles that mix pixels found
// among the first probes with pixels farther away, and last tiles of 1, 44 and 5 pixels.
TEST(FastFillTest, SameAsProbeOrderAcrossWideRows) {
  const ThreadCountOverride override(2);
  const testing::TestSeed seed;
  std::mt19937 random(seed.value32());
  for (const auto& size : {std::pair{129, 40}, std::pair{300, 150}, std::pair{517, 33}}) {
    SCOPED_TRACE(::testing::Message() << size.first << " x " << size.second);
    const int width = size.first, height = size.second;
    Bitmap b1(width, height);
    const double fade = 0.5 + std::uniform_real_distribution<double>(0, 20)(random);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double density = std::exp(-fade * x / width);
        if (std::bernoulli_distribution(density)(random)) b1.setPixel(x, y, PaintedColour(random));
      }
    }
    ExpectSameFill(b1, RandomMarkers(width, height, random));
  }
}

TEST(FastFillTest, AllWhiteLeavesTheBlackFrameAndKeepsTheInside) {
  const ThreadCountOverride override(2);
  const testing::TestSeed seed(7);
  std::mt19937 random(seed.value32());
  for (const auto& size :
       {std::pair{320, 240}, std::pair{64, 65}, std::pair{65, 200}, std::pair{3, 2}}) {
    SCOPED_TRACE(::testing::Message() << size.first << " x " << size.second);
    ExpectSameFill(Bitmap(size.first, size.second), RandomMarkers(size.first, size.second, random));
  }
}

// A stop asked for at a row leaves B2's rows before it filled and the rest as they were, on the
// probe-order fill and, wherever the row falls among the blocks, on the fast one.
TEST(FastFillTest, StopAtARowKeepsTheRowsBeforeIt) {
  const testing::TestSeed seed(13);
  std::mt19937 random(seed.value32());
  const int width = 90, height = 300;  // blocks of 128 rows: 0-127, 128-255, 256-299
  const Bitmap a1(width, height);
  Bitmap b1 = RandomB1(width, height, random);
  b1.setPixel(45, 150, clBlack);  // something to fill from in the middle block
  const Bitmap b2Before = RandomMarkers(width, height, random);
  Bitmap whole = b2Before;
  RecordingObserver wholeReports;
  FillGapsReference(a1, b1, whole, wholeReports);
  for (const int stopAt : {0, 1, 127, 128, 200, 299}) {
    SCOPED_TRACE(::testing::Message() << "stop at row " << stopAt);
    Bitmap expected = b2Before;
    RecordingObserver expectedReports;
    expectedReports.stopAtRow = stopAt;
    FillGapsReference(a1, b1, expected, expectedReports);
    EXPECT_EQ(expectedReports.steps, stopAt + 1);
    EXPECT_EQ(expectedReports.stopQuestions, stopAt + 1);
    for (int y = 0; y < height; ++y) {
      const Bitmap& source = y < stopAt ? whole : b2Before;
      ASSERT_EQ(std::memcmp(expected.row(y), source.row(y), 3 * width), 0) << "row " << y;
    }
    for (const int threads : {1, 2, 3}) {
      const ThreadCountOverride override(threads);
      SCOPED_TRACE(::testing::Message() << threads << " threads");
      Bitmap actual = b2Before;
      RecordingObserver actualReports;
      actualReports.stopAtRow = stopAt;
      FillGaps(a1, b1, actual, actualReports);
      EXPECT_EQ(actual, expected);
      EXPECT_EQ(actualReports.steps, expectedReports.steps);
      EXPECT_EQ(actualReports.stopQuestions, expectedReports.stopQuestions);
    }
  }
}

// A B1 that differs in size from A1 and B2 is read with the border rules; the result still
// matches.
TEST(FastFillTest, SlotsOfOtherSizesFollowTheBorderRules) {
  const testing::TestSeed seed(11);
  std::mt19937 random(seed.value32());
  const Bitmap a1(40, 30);
  Bitmap b1 = RandomB1(25, 50, random);
  const Bitmap b2Before = RandomMarkers(50, 20, random);
  Bitmap expected = b2Before, actual = b2Before;
  RecordingObserver expectedReports, actualReports;
  FillGapsReference(a1, b1, expected, expectedReports);
  FillGaps(a1, b1, actual, actualReports);
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(actualReports.steps, expectedReports.steps);
}

}  // namespace
}  // namespace lustrowidy
