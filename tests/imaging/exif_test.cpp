// The EXIF tags a picture is shown and printed by: all eight orientations, the resolution, and
// blocks that lie about their offsets.
#include "imaging/exif.h"

#include <gtest/gtest.h>

#include "imaging/png_codec.h"
#include "picture_checks.h"

namespace lustrowidy {
namespace {

using namespace testing;

TEST(ExifTest, EveryOrientationShowsThePictureUpright) {
  // The stored 3 x 2 picture   A B C   shown as each orientation says, row by row.
  //                            D E F
  const TColor A = Rgb(10, 0, 0), B = Rgb(20, 0, 0), C = Rgb(30, 0, 0);
  const TColor D = Rgb(40, 0, 0), E = Rgb(50, 0, 0), F = Rgb(60, 0, 0);
  const Samples stored = {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0, 50, 0, 0, 60, 0, 0};
  const std::vector<std::vector<TColor>> shown[] = {
      {{A, B, C}, {D, E, F}},    // 1: as stored
      {{C, B, A}, {F, E, D}},    // 2: mirrored left to right
      {{F, E, D}, {C, B, A}},    // 3: turned half round
      {{D, E, F}, {A, B, C}},    // 4: mirrored top to bottom
      {{A, D}, {B, E}, {C, F}},  // 5: mirrored along the main diagonal
      {{D, A}, {E, B}, {F, C}},  // 6: turned a quarter clockwise
      {{F, C}, {E, B}, {D, A}},  // 7: mirrored along the other diagonal
      {{C, F}, {B, E}, {A, D}},  // 8: turned a quarter anticlockwise
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const Bytes file = PngFile({.width = 3,
                                .height = 2,
                                .colorType = 2,
                                .samples = stored,
                                .exif = ExifBlock(orientation)});
    ExpectPicture(DecodePng(file), shown[orientation - 1]);
  }
  ExpectPicture(
      DecodePng(PngFile(
          {.width = 3, .height = 2, .colorType = 2, .samples = stored, .exif = ExifBlock(9)})),
      shown[0]);  // an orientation of no meaning counts as 1
}

TEST(ExifTest, ReadsResolutionInEitherByteOrderAndUnit) {
  EXPECT_EQ(ReadExif(ExifBlock(3, {{600, 2, 72, 1}})).resolution, (Resolution{300, 72}));
  EXPECT_EQ(ReadExif(ExifBlock(3, {{600, 2, 72, 1}})).orientation, 3);
  const auto perCm = ReadExif(ExifBlock(std::nullopt, {{100, 1, 100, 1}}, 3)).resolution;
  ASSERT_TRUE(perCm.has_value());
  EXPECT_NEAR(perCm->xDpi, 254.0, 1e-9);
  EXPECT_EQ(ReadExif(ExifBlock(std::nullopt, {{100, 1, 100, 1}}, 1)).resolution, std::nullopt)
      << "no unit";
  EXPECT_EQ(ReadExif(ExifBlock(std::nullopt, {{100, 0, 100, 1}})).resolution, std::nullopt)
      << "a zero denominator";

  // Big-endian, with the prefix JPEG files put before the block: orientation 8.
  const Bytes bigEndian = {'E',  'x',  'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                           0x01, 0x12, 0,   3,   0, 0, 0,   1,   0, 8,  0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ReadExif(bigEndian).orientation, 8);

  // Our own writer's block reads back.
  EXPECT_EQ(ReadExif(ExifWithResolution({300, 150})).resolution, (Resolution{300, 150}));
  const auto fraction = ReadExif(ExifWithResolution({299.9994, 0.5})).resolution;
  EXPECT_NEAR(fraction->xDpi, 299.9994, 1e-4);
  EXPECT_NEAR(fraction->yDpi, 0.5, 1e-4);
}

TEST(ExifTest, OffsetsPastTheBlockAreIgnored) {
  // Orientation 6 at byte 10, XResolution at 22 (its value's offset at 30), YResolution at 34.
  const Bytes block = ExifBlock(6, {{300, 1, 300, 1}});
  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes changed = block;
    changed[at] = value;
    return changed;
  };
  const struct {
    const char* name;
    Bytes bytes;
    int orientation;
    std::optional<Resolution> resolution;
  } cases[] = {
      {"whole", block, 6, Resolution{300, 300}},
      {"cut inside the first entry", Bytes(block.begin(), block.begin() + 20), 1, std::nullopt},
      {"directory past the end", with(4, 0xF0), 1, std::nullopt},
      {"rational past the end", with(30, 0xF0), 6, std::nullopt},
      {"more entries than the block holds", with(8, 0xFF), 6, Resolution{300, 300}},
      {"empty", {}, 1, std::nullopt},
      {"not EXIF", Bytes(40, 'x'), 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExifFacts facts = ReadExif(c.bytes);
    EXPECT_EQ(facts.orientation, c.orientation);
    EXPECT_EQ(facts.resolution, c.resolution);
  }
}

}  // namespace
}  // namespace lustrowidy
