// Reading pictures shrunk for a print, and the PNG and TIFF writers that compress on several
// threads: the pixels must be those of the whole picture averaged, and of the one-thread writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "imaging/image_error.h"
#include "imaging/jpeg_codec.h"
#include "imaging/parallel_writers.h"
#include "imaging/picture_file.h"
#include "imaging/png_codec.h"
#include "imaging/reduced_picture.h"
#include "imaging/tiff_codec.h"
#include "scratch_folder.h"
#include "test_seed.h"

namespace lustrowidy {
namespace {

using testing::ScratchFolderTest;

Bitmap RandomPicture(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 3 * width; ++x) picture.row(y)[x] = static_cast<std::uint8_t>(random());
  }
  return picture;
}

// A smooth picture (a JPEG keeps it closely), each channel a different slope.
Bitmap SmoothPicture(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = picture.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(2 * x);
      p[1] = static_cast<std::uint8_t>(3 * y);
      p[2] = static_cast<std::uint8_t>(x + y);
    }
  }
  return picture;
}

// The mean of channel c over the block of `box` x `box` pixels at (bx, by).
double BlockMean(const Bitmap& picture, int bx, int by, int box, int c) {
  double sum = 0.0;
  for (int y = by * box; y < (by + 1) * box; ++y) {
    for (int x = bx * box; x < (bx + 1) * box; ++x) sum += picture.row(y)[3 * x + c];
  }
  return sum / (box * box);
}

TEST(ShrinkPicture, AveragesFractionalBoxes) {
  // Five pixels to two: each new pixel stands for 2.5 old ones, the middle one split evenly.
  Bitmap picture(5, 1);
  const int values[5] = {10, 20, 30, 40, 100};
  for (int x = 0; x < 5; ++x) {
    for (int c = 0; c < 3; ++c) picture.row(0)[3 * x + c] = static_cast<std::uint8_t>(values[x]);
  }
  const Bitmap shrunk = ShrinkPicture(picture, 2, 1);
  ASSERT_EQ(shrunk.width(), 2);
  EXPECT_EQ(shrunk.row(0)[0], std::lround((10 + 20 + 0.5 * 30) / 2.5));   // 18
  EXPECT_EQ(shrunk.row(0)[3], std::lround((0.5 * 30 + 40 + 100) / 2.5));  // 62
}

TEST(JpegScale, SmallestScaleWithinTheLimitAndWholeSides) {
  struct Case {
    int width, height, orientation;
    double limit;
    int eighths;
  } const cases[] = {
      {4000, 3000, 1, 8.0, 1},  // 500 x 375
      {4000, 3000, 1, 7.9, 2},  // a factor of 4 is the largest within 7.9
      {4000, 3000, 1, 3.0, 3},  // 8/3 = 2.67
      {4000, 3000, 1, 1.7, 5},  // 8/5 = 1.6
      {4000, 3000, 1, 1.0, 8},  // no shrinking
      {4001, 3000, 1, 8.0, 8},  // no scale leaves 4001 whole
      {4004, 3000, 1, 8.0, 2},  // 4004 / 4 = 1001
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::JpegScaleEighths(c.width, c.height, c.orientation,
                                       [&](int, int) { return c.limit; }),
              c.eighths)
        << c.width << " x " << c.height << " limit " << c.limit;
  }
  // A picture turned a quarter (orientation 6) is shown 3000 wide: the limit is asked with the
  // shown size.
  int shownWidth = 0;
  detail::JpegScaleEighths(4000, 3000, 6, [&](int width, int) {
    shownWidth = width;
    return 1.0;
  });
  EXPECT_EQ(shownWidth, 3000);
}

class ReducedPictureTest : public ScratchFolderTest {};

TEST_F(ReducedPictureTest, EachFormatShrinksToTheBlockMeans) {
  const Bitmap picture = SmoothPicture(64, 48);
  // PNG and TIFF are decoded whole and averaged; JPEG is scaled by libjpeg (2/8 here) from its
  // own lossy pixels, so it is compared with its whole decode's block means, more loosely.
  struct Case {
    const char* name;
    double tolerance;
  } const cases[] = {{"p.png", 0.51}, {"p.tif", 0.51}, {"p.jpg", 4.0}};
  for (const Case& c : cases) {
    SavePictureToFile(picture, PathOf(c.name));
    Bitmap whole;
    LoadPictureFromFile(whole, PathOf(c.name));
    int askedWidth = 0, askedHeight = 0;
    const Bitmap shrunk = LoadReducedPicture(PathOf(c.name), kMaxBitmapPixels, [&](int w, int h) {
      askedWidth = w;
      askedHeight = h;
      return 4.5;  // a JPEG scaled to 1/4; the others averaged over 4 x 4 blocks
    });
    EXPECT_EQ(askedWidth, 64) << c.name;
    EXPECT_EQ(askedHeight, 48) << c.name;
    ASSERT_EQ(shrunk.width(), 16) << c.name;
    ASSERT_EQ(shrunk.height(), 12) << c.name;
    double worst = 0.0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
          worst =
              std::max(worst, std::fabs(shrunk.row(y)[3 * x + ch] - BlockMean(whole, x, y, 4, ch)));
        }
      }
    }
    EXPECT_LE(worst, c.tolerance) << c.name;
  }
}

TEST_F(ReducedPictureTest, NoShrinkingGivesTheWholePicture) {
  const Bitmap picture = SmoothPicture(40, 30);
  SavePictureToFile(picture, PathOf("p.jpg"));
  Bitmap whole;
  LoadPictureFromFile(whole, PathOf("p.jpg"));
  const Bitmap same =
      LoadReducedPicture(PathOf("p.jpg"), kMaxBitmapPixels, [](int, int) { return 1.9; });
  ASSERT_EQ(same.width(), 40);
  for (int y = 0; y < 30; ++y) {
    ASSERT_TRUE(std::equal(whole.row(y), whole.row(y) + 120, same.row(y))) << "row " << y;
  }
}

// Parallel work on `threads` threads of its own, items handed out in turn.
ParallelWork OnThreads(int threads) {
  return [threads](int count, const std::function<void(int)>& work) {
    std::vector<std::thread> helpers;
    for (int t = 0; t < threads; ++t) {
      helpers.emplace_back([&, t] {
        for (int item = t; item < count; item += threads) work(item);
      });
    }
    for (std::thread& helper : helpers) helper.join();
  };
}

class ParallelWriterTest : public ScratchFolderTest {
 protected:
  // Writes the picture in bands of `band` rows through the parallel writer.
  Bytes WriteParallel(const Bitmap& picture, const std::string& name, int threads, int band) {
    const auto writer = OpenParallelPictureWriter(PathOf(name), picture.width(), picture.height(),
                                                  Resolution{300.0, 300.0}, OnThreads(threads));
    for (int y = 0; y < picture.height(); y += band) {
      writer->writeRows(picture.row(y), static_cast<std::size_t>(picture.stride()),
                        std::min(band, picture.height() - y));
    }
    writer->finish();
    return Read(name);
  }
};

TEST_F(ParallelWriterTest, SamePixelsAsTheOneThreadWriterAndSameBytesOnAnyThreadCount) {
  const testing::TestSeed seed(20261214);
  // 2000 pixels wide: groups of 43 (PNG) and 43 (TIFF) rows, so 150 rows make several groups
  // and a short last one; a one-row picture has a single group.
  for (const auto& [width, height] : {std::pair{2000, 150}, std::pair{700, 1}}) {
    const Bitmap picture = RandomPicture(width, height, seed.value32());
    for (const char* extension : {"png", "tif"}) {
      SCOPED_TRACE(std::string(extension) + " " + std::to_string(width) + " x " +
                   std::to_string(height));
      const std::string single = std::string("single.") + extension;
      SavePictureToFile(picture, PathOf(single));
      Bitmap expected;
      LoadPictureFromFile(expected, PathOf(single));
      const Bytes one = WriteParallel(picture, std::string("one.") + extension, 1, 128);
      const Bytes three = WriteParallel(picture, std::string("three.") + extension, 3, 7);
      EXPECT_EQ(one, three);
      // Read back by the format's own library (libspng, libtiff).
      const Bitmap read = std::string(extension) == "png" ? DecodePng(one) : DecodeTiff(one);
      ASSERT_EQ(read.width(), width);
      ASSERT_EQ(read.height(), height);
      for (int y = 0; y < height; ++y) {
        ASSERT_TRUE(std::equal(read.row(y), read.row(y) + 3 * width, expected.row(y)))
            << "row " << y;
      }
      ASSERT_TRUE(read.resolution().has_value());
      EXPECT_NEAR(read.resolution()->xDpi, 300.0, 0.01);
    }
  }
}

TEST_F(ParallelWriterTest, MissingRowsLeaveNoFile) {
  const Bitmap picture = RandomPicture(50, 20, 7);
  const auto writer =
      OpenParallelPictureWriter(PathOf("short.png"), 50, 20, std::nullopt, OnThreads(2));
  writer->writeRows(picture.row(0), static_cast<std::size_t>(picture.stride()), 19);
  EXPECT_THROW(writer->finish(), ImageError);
  EXPECT_FALSE(std::filesystem::exists(PathOf("short.png")));
}

}  // namespace
}  // namespace lustrowidy
