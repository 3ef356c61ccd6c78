// The raster's pixel rules at the borders, its write rule for negative colours and its resizing.
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "imaging/clamped_int.h"
#include "imaging/image_error.h"

namespace lustrowidy {
namespace {

// A colour that differs in every pixel and channel, so a shifted or swapped copy shows.
TColor Probe(int x, int y) {
  // The low byte mixes x and y, the second follows x and the third y, each held to 0..255 with a
  // zero top byte, so setPixel stores it unchanged; Probe(1, 0) is 37 | 6 << 8 | 2 << 16.
  return ((x * 37 + y * 11) & 0xFF) | ((x * 5 + 1) & 0xFF) << 8 | ((y * 3 + 2) & 0xFF) << 16;
}

void Paint(Bitmap& bitmap) {
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) bitmap.setPixel(x, y, Probe(x, y));
}

TEST(BitmapTest, DefaultIsEmptyAt24Bits) {
  const Bitmap bitmap;
  EXPECT_EQ(bitmap.width(), 0);
  EXPECT_EQ(bitmap.height(), 0);
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf24bit);
  EXPECT_EQ(bitmap.pixel(0, 0), OutsideColor);
}

TEST(BitmapTest, ReadsOutsideGiveOutsideColorAndWritesOutsideChangeNothing) {
  Bitmap bitmap(320, 240);
  Paint(bitmap);
  const Bitmap before = bitmap;
  const struct {
    int x, y;
  } outside[] = {{-1, 0},  {320, 0},   {0, -1},        {0, 240},
                 {-1, -1}, {320, 240}, {INT32_MIN, 5}, {5, INT32_MAX}};
  for (const auto& p : outside) {
    SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
    EXPECT_EQ(bitmap.pixel(p.x, p.y), OutsideColor);
    bitmap.setPixel(p.x, p.y, clBlack);
  }
  EXPECT_EQ(bitmap, before);
  // The corners themselves are inside.
  EXPECT_EQ(bitmap.pixel(0, 0), Probe(0, 0));
  EXPECT_EQ(bitmap.pixel(319, 239), Probe(319, 239));
}

TEST(BitmapTest, WrittenColoursReadBackAndNegativeOnesStoreBlack) {
  Bitmap bitmap(8, 6);
  // OutsideColor and -16 both store black; a positive value keeps only its low three bytes, so
  // 0x7F123456 reads back as 0x123456.
  const struct {
    TColor written, read;
  } cases[] = {{0xFEFEFE, 0xFEFEFE},  {clWhite, clWhite},      {clBlack, clBlack},
               {0x123456, 0x123456},  {OutsideColor, clBlack}, {-16, clBlack},
               {0x7F123456, 0x123456}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "written 0x" << c.written);
    bitmap.setPixel(5, 5, c.written);
    EXPECT_EQ(bitmap.pixel(5, 5), c.read);
  }
  // Blue, green, red bytes in memory.
  bitmap.setPixel(1, 2, 0x0A0B0C);
  // Three bytes a pixel, so x = 1 starts at byte 3.
  const std::uint8_t* p = bitmap.row(2) + 3;
  EXPECT_EQ(p[0], 0x0A);
  EXPECT_EQ(p[1], 0x0B);
  EXPECT_EQ(p[2], 0x0C);
}

TEST(BitmapTest, StrideIsThreeBytesAPixelPaddedToFour) {
  for (int width = 1; width <= 5; ++width) {
    SCOPED_TRACE(width);
    const Bitmap bitmap(width, 2);
    // Width 1 needs 3 bytes and pads to 4; width 5 needs 15 and pads to 16.
    EXPECT_EQ(bitmap.stride(), (3 * width + 3) / 4 * 4);
    EXPECT_EQ(bitmap.row(1) - bitmap.row(0), bitmap.stride());
    for (int i = 3 * width; i < bitmap.stride(); ++i)
      EXPECT_EQ(bitmap.row(1)[i], 0) << "padding byte " << i;
  }
}

TEST(BitmapTest, ResizingKeepsTheTopLeftOverlapAndWhitensTheRest) {
  Bitmap bitmap(320, 240);
  Paint(bitmap);
  bitmap.setHeight(300);
  bitmap.setWidth(400);
  ASSERT_EQ(bitmap.width(), 400);
  ASSERT_EQ(bitmap.height(), 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      ASSERT_EQ(bitmap.pixel(x, y), x < 320 && y < 240 ? Probe(x, y) : clWhite) << x << ", " << y;

  // Shrinking to 100 by 100 drops the rest for good, so regrowing brings white there instead of
  // the old pixels.
  bitmap.setHeight(100);
  bitmap.setWidth(100);
  bitmap.setHeight(240);
  bitmap.setWidth(320);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(bitmap.pixel(x, y), x < 100 && y < 100 ? Probe(x, y) : clWhite) << x << ", " << y;
}

TEST(BitmapTest, SettingTheCurrentSizeChangesNothing) {
  Bitmap bitmap(5, 4);
  Paint(bitmap);
  const Bitmap before = bitmap;
  const std::uint8_t* storage = bitmap.row(0);
  bitmap.setHeight(4);
  bitmap.setWidth(5);
  EXPECT_EQ(bitmap, before);
  // An unchanged size keeps the same storage, not just the same contents.
  EXPECT_EQ(bitmap.row(0), storage);
}

TEST(BitmapTest, ZeroInOneDimensionEmptiesButKeepsTheOther) {
  Bitmap bitmap(5, 4);
  Paint(bitmap);
  bitmap.setWidth(0);
  EXPECT_EQ(bitmap.width(), 0);
  EXPECT_EQ(bitmap.height(), 4);
  EXPECT_EQ(bitmap.pixel(0, 0), OutsideColor);
  bitmap.setWidth(5);
  EXPECT_EQ(bitmap.pixel(0, 0), clWhite) << "growing from empty brings white, not the old pixels";

  Bitmap fresh;
  // An empty bitmap still records the dimension it was given.
  fresh.setHeight(240);
  EXPECT_EQ(fresh.height(), 240);
  EXPECT_EQ(fresh.width(), 0);
  fresh.setWidth(320);
  ASSERT_EQ(fresh.width(), 320);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(fresh.pixel(x, y), clWhite);
}

TEST(BitmapTest, ResizingKeepsThePixelFormat) {
  Bitmap bitmap(2, 2, PixelFormat::pf8bit);
  bitmap.setWidth(3);
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf8bit);
  bitmap.setPixelFormat(PixelFormat::pf24bit);
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf24bit);
  // A pixel added by the resize reads white after changing the format back.
  EXPECT_EQ(bitmap.pixel(2, 1), clWhite);
}

TEST(BitmapTest, SizesOverTheCapFailWithOutOfMemoryAndChangeNothing) {
  Bitmap bitmap(4, 4);
  Paint(bitmap);
  const Bitmap before = bitmap;
  // 2^22 pixels stays under the cap, and shrinking back restores the original exactly.
  bitmap.setHeight(1 << 20);  // 4 x 2^20 pixels: allowed
  bitmap.setHeight(4);
  EXPECT_EQ(bitmap, before);
  try {
    bitmap.setWidth(1 << 27);  // 2^29 pixels
    FAIL() << "no error";
  } catch (const ImageError& error) {
    EXPECT_STREQ(error.what(), "Out of memory");
  }
  EXPECT_EQ(bitmap, before);
  // An empty bitmap may report any size in its other dimension.
  Bitmap wide;
  // No pixels exist yet, so the huge width is accepted; it is the height of 2 that would give too
  // many pixels.
  wide.setWidth(INT32_MAX);
  EXPECT_EQ(wide.width(), INT32_MAX);
  EXPECT_THROW(wide.setHeight(2), ImageError);
  EXPECT_EQ(wide.height(), 0);
}

// resizedTo is setHeight then setWidth in one step: the same pixels, format and resolution, and
// the same failures, including one that only the size after setHeight alone would meet.
TEST(BitmapTest, ResizedToIsHeightThenWidthInOneStep) {
  // In the last case setHeight alone would make 2^14 by 2^15 = 2^29 pixels, the size that fails
  // above, though the final 1 by 2^15 is small; resizedTo must fail there too.
  const struct {
    int width, height, newWidth, newHeight;
  } cases[] = {
      {5, 4, 7, 6},       {5, 4, 3, 2},
      {5, 4, 7, 2},       {5, 4, 3, 6},
      {5, 4, 5, 4},       {5, 4, 0, 3},
      {5, 4, 3, 0},       {5, 4, -2, 6},
      {0, 4, 6, 5},       {4, 0, 6, 5},
      {1 << 27, 0, 2, 3}, {2, 1 << 20, 1 << 20, 2},
      {2, 3, 1 << 27, 4}, {1 << 14, 1, 1, 1 << 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " to " << c.newWidth << " x " << c.newHeight);
    Bitmap original(c.width, c.height, PixelFormat::pf8bit);
    // Only small bitmaps are painted; the product is taken in 64 bits so no listed size can
    // overflow int.
    if (static_cast<std::int64_t>(c.width) * c.height <= 64) Paint(original);
    // A resolution that is not the default shows whether resizing carries it over.
    original.setResolution(Resolution{300.0, 150.0});
    const Bitmap before = original;

    Bitmap stepwise = original;
    std::string stepwiseError = "none";
    try {
      stepwise.setHeight(c.newHeight);
      stepwise.setWidth(c.newWidth);
    } catch (const ImageError& error) {
      stepwiseError = error.what();
    }
    std::string oneStepError = "none";
    try {
      const Bitmap resized = original.resizedTo(c.newWidth, c.newHeight);
      EXPECT_EQ(resized, stepwise);
      EXPECT_EQ(resized.width(), stepwise.width());
      EXPECT_EQ(resized.height(), stepwise.height());
      EXPECT_EQ(resized.resolution(), stepwise.resolution());
    } catch (const ImageError& error) {
      oneStepError = error.what();
    }
    EXPECT_EQ(oneStepError, stepwiseError);
    // resizedTo must leave its source untouched, whether it succeeds or throws.
    EXPECT_EQ(original, before);
  }
}

// Doubles outside a whole-number type's range are clamped before the conversion, which would
// be undefined behaviour for them.
TEST(ClampedToTest, ValuesOutsideTheRangeAreClampedBeforeTheConversion) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ClampedTo(2.0), 2);
  EXPECT_EQ(ClampedTo(-7.0), -7);
  EXPECT_EQ(ClampedTo(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(ClampedTo(-1e300), std::numeric_limits<int>::min());
  EXPECT_EQ(ClampedTo(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
  // NaN has no place in the range and becomes 0.
  EXPECT_EQ(ClampedTo(nan), 0);
  EXPECT_EQ(ClampedTo<std::uint16_t>(70000.0), 65535);
  EXPECT_EQ(ClampedTo<std::uint32_t>(-5.0), 0u);
  // Doubles near 2^63 are 1024 apart, so the largest one below it is 2^63 - 1024, and that is
  // where the clamp lands.
  EXPECT_EQ(ClampedTo<std::int64_t>(1e30), std::int64_t{0x7FFFFFFFFFFFFC00});
}

}  // namespace
}  // namespace lustrowidy
