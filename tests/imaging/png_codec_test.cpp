// The PNG reader over every colour type and depth, its metadata, and broken files.
#include "imaging/png_codec.h"

#include <gtest/gtest.h>

#include "address_limit.h"
#include "picture_checks.h"

namespace lustrowidy {
namespace {

using namespace testing;

// The grey ramp 0, 85, 170, 255 in every grey depth: what each stores for it.
TEST(PngReaderTest, EveryGreyDepthGivesTheSameRamp) {
  const std::vector<TColor> ramp = {Rgb(0, 0, 0), Rgb(85, 85, 85), Rgb(170, 170, 170),
                                    Rgb(255, 255, 255)};
  const struct {
    int depth;
    Samples samples;
  } cases[] = {
      {2, {0, 1, 2, 3}},
      {4, {0, 5, 10, 15}},
      {8, {0, 85, 170, 255}},
      {16, {0, 0x5555, 0xAAAA, 0xFFFF}},
  };
  for (const auto& c : cases) {
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(std::to_string(c.depth) + (interlaced ? " bits, interlaced" : " bits"));
      const Bytes file = PngFile({.width = 4,
                                  .colorType = 0,
                                  .bitDepth = c.depth,
                                  .interlaced = interlaced,
                                  .samples = c.samples});
      ExpectPicture(DecodePng(file), {ramp});
    }
  }
  const Bytes bilevel =
      PngFile({.width = 4, .colorType = 0, .bitDepth = 1, .samples = {0, 1, 1, 0}});
  ExpectPicture(DecodePng(bilevel), {{Rgb(0, 0, 0), clWhite, clWhite, Rgb(0, 0, 0)}});
}

TEST(PngReaderTest, ColourPicturesDecodeExactlyInterlacedOrNot) {
  // 9 x 7 reaches every interlacing pass with a partial last block.
  for (const int colorType : {2, 6}) {
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(std::to_string(colorType) + (interlaced ? " interlaced" : ""));
      Samples samples = Pattern(9, 7, colorType == 6 ? 4 : 3);
      if (colorType == 6)
        for (std::size_t i = 3; i < samples.size(); i += 4) samples[i] = 255;
      const Bytes file = PngFile({.width = 9,
                                  .height = 7,
                                  .colorType = colorType,
                                  .interlaced = interlaced,
                                  .samples = samples});
      ExpectPicture(DecodePng(file), 9, 7, PatternColor);
    }
  }
}

TEST(PngReaderTest, SixteenBitSamplesAreRoundedAndAlphaLiesOverWhite) {
  // 0x00FF rounds to 1 (truncating gives 0), 0xFF00 to 254 (truncating gives 255).
  ExpectPicture(
      DecodePng(PngFile({.colorType = 2, .bitDepth = 16, .samples = {0x00FF, 0xFF00, 0x7F80}})),
      {{Rgb(1, 254, 127)}});
  // 200 x 128/255 + 127 = 227.4, 100 x 128/255 + 127 = 177.2, 0 + 127.5; no alpha is white.
  const std::vector<std::vector<TColor>> overWhite = {{Rgb(227, 177, 127), clWhite}};
  ExpectPicture(
      DecodePng(PngFile({.width = 2, .colorType = 6, .samples = {200, 100, 0, 128, 1, 2, 3, 0}})),
      overWhite);
  ExpectPicture(DecodePng(PngFile({.width = 2,
                                   .colorType = 6,
                                   .bitDepth = 16,
                                   .samples = {200 * 257, 100 * 257, 0, 128 * 257, 1, 2, 3, 0}})),
                overWhite);
  ExpectPicture(DecodePng(PngFile({.width = 2, .colorType = 4, .samples = {0, 128, 9, 0}})),
                {{Rgb(127, 127, 127), clWhite}});
}

TEST(PngReaderTest, PalettesAndTransparentColours) {
  const std::vector<std::array<std::uint8_t, 3>> palette = {
      {10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  for (const int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE(depth);
    // A 1-bit picture has room for two colours.
    const Samples indices = depth == 1 ? Samples{0, 1, 1} : Samples{0, 1, 2};
    auto entries = palette;
    if (depth == 1) entries.pop_back();
    const Bytes file = PngFile(
        {.width = 3, .colorType = 3, .bitDepth = depth, .samples = indices, .palette = entries});
    const Bitmap bitmap = DecodePng(file);
    ASSERT_EQ(bitmap.width(), 3);
    for (int x = 0; x < 3; ++x) {
      const auto& entry = palette[indices[x]];
      EXPECT_EQ(bitmap.pixel(x, 0), Rgb(entry[0], entry[1], entry[2])) << x;
    }
  }
  const Bytes alpha = PngFile({.width = 3,
                               .colorType = 3,
                               .samples = {0, 1, 2},
                               .palette = palette,
                               .paletteAlpha = {255, 0}});
  ExpectPicture(DecodePng(alpha), {{Rgb(10, 20, 30), clWhite, Rgb(70, 80, 90)}});
  const Bytes grey =
      PngFile({.width = 2, .colorType = 0, .samples = {9, 85}, .transparent = {{85, 0, 0}}});
  ExpectPicture(DecodePng(grey), {{Rgb(9, 9, 9), clWhite}});
  const Bytes rgb = PngFile({.width = 2,
                             .colorType = 2,
                             .samples = {1, 2, 3, 10, 20, 30},
                             .transparent = {{10, 20, 30}}});
  ExpectPicture(DecodePng(rgb), {{Rgb(1, 2, 3), clWhite}});
}

TEST(PngReaderTest, ResolutionProfileAndOrientation) {
  const Samples grey = {128, 128, 128};
  // 11811 pixels a metre is 300 dots an inch to 0.001.
  const Bitmap phys =
      DecodePng(PngFile({.colorType = 2, .samples = grey, .pixelsPerMetre = {{11811, 5906}}}));
  ASSERT_TRUE(phys.resolution().has_value());
  EXPECT_NEAR(phys.resolution()->xDpi, 300.0, 0.001);
  EXPECT_NEAR(phys.resolution()->yDpi, 150.0, 0.03);
  EXPECT_EQ(DecodePng(PngFile({.colorType = 2, .samples = grey})).resolution(), std::nullopt);
  // Without pHYs the EXIF resolution counts; pHYs wins over it.
  const Bytes exif = ExifBlock(std::nullopt, {{72, 1, 96, 1}});
  EXPECT_EQ(DecodePng(PngFile({.colorType = 2, .samples = grey, .exif = exif})).resolution(),
            (Resolution{72, 96}));
  EXPECT_NEAR(
      DecodePng(
          PngFile(
              {.colorType = 2, .samples = grey, .pixelsPerMetre = {{11811, 11811}}, .exif = exif}))
          .resolution()
          ->xDpi,
      300.0, 0.001);
  // A linear profile makes 128 the sRGB 188.
  ExpectPicture(DecodePng(PngFile({.colorType = 2, .samples = grey, .icc = LinearRgbProfile()})),
                {{Rgb(188, 188, 188)}}, 1);
  // Orientation 6 (turned a quarter clockwise): the 3 x 2 picture stands 2 x 3, its first row
  // down the right-hand side.
  const Bitmap turned = DecodePng(PngFile({.width = 3,
                                           .height = 2,
                                           .colorType = 2,
                                           .samples = Pattern(3, 2, 3),
                                           .pixelsPerMetre = {{100, 200}},
                                           .exif = ExifBlock(6)}));
  ExpectPicture(turned, 2, 3, [](int x, int y) { return PatternColor(y, 1 - x); });
  EXPECT_NEAR(turned.resolution()->xDpi, DpiFromPixelsPerMetre(200), 1e-9) << "turned too";
}

TEST(PngReaderTest, BrokenFilesFailWithTheirReason) {
  const Bytes good =
      PngFile({.width = 16, .height = 16, .colorType = 2, .samples = Pattern(16, 16, 3)});
  Bytes badSignature = good;
  badSignature[1] = 'X';
  Bytes badCrc = good;
  badCrc[29] ^= 1;  // the IHDR chunk's checksum
  Bytes huge = PngFile({.colorType = 2, .samples = {1, 2, 3}});
  huge[18] = 0x50;  // 20480 x 20480 (the checksum does not matter before the size is checked)
  huge[22] = 0x50;
  const struct {
    const char* name;
    Bytes file;
    std::string message;
  } cases[] = {
      {"empty", {}, "PNG file is empty"},
      {"cut in the pixel data", Bytes(good.begin(), good.begin() + good.size() / 2),
       "PNG file is truncated"},
      {"signature", badSignature, "PNG image is not valid: invalid signature"},
      {"checksum", badCrc, "PNG image is not valid: invalid chunk checksum"},
      {"larger than any slot", huge, "Out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeError(DecodePng, c.file), c.message);
  }
}

// The chunk CRC of PNG files (the CRC-32 of zlib), bit by bit.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

// The file with its header's size changed to width x height, the header's CRC made again.
Bytes Resized(Bytes file, std::uint32_t width, std::uint32_t height) {
  for (int k = 0; k < 4; ++k) {
    file[16 + k] = static_cast<std::uint8_t>(width >> (24 - 8 * k));
    file[20 + k] = static_cast<std::uint8_t>(height >> (24 - 8 * k));
  }
  const std::uint32_t crc = Crc32(file.data() + 12, 4 + 13);
  for (int k = 0; k < 4; ++k) file[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
  return file;
}

// A few hundred bytes that claim 16384 x 16384 pixels hold data for a few rows: refused as cut
// short before the picture is allocated. Under a limit that cannot hold it (805 MB), the
// refusal must still be that one, not "Out of memory"; an interlaced picture's first pass would
// otherwise touch every page of it.
TEST(PngReaderTest, DataTooShortForThePictureIsRefusedBeforeItIsAllocated) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    const Bytes small = PngFile({.width = 8,
                                 .height = 8,
                                 .colorType = 2,
                                 .interlaced = interlaced,
                                 .samples = Pattern(8, 8, 3)});
    const Bytes huge = Resized(small, 16384, 16384);
    EXPECT_EQ(DecodeError(DecodePng, huge), "PNG file is truncated");
    if (!kAddressLimitsWork) continue;
    EXPECT_EQ(UnderAddressLimit(std::uint64_t{400} << 20, [&] { DecodePng(huge); }),
              "PNG file is truncated");
    EXPECT_EQ(UnderAddressLimit(std::uint64_t{400} << 20, [&] { DecodePng(small); }), "done");
  }
  // The bound is deflate's best: data that could fill the rows is decoded as ever.
  const Bytes flat =
      PngFile({.width = 600, .height = 400, .colorType = 2, .samples = Samples(600 * 400 * 3, 77)});
  ASSERT_LT(flat.size() * 100, 600u * 400 * 3) << "a file far smaller than its rows";
  ExpectPicture(DecodePng(flat), 600, 400, [](int, int) { return Rgb(77, 77, 77); });
}

}  // namespace
}  // namespace lustrowidy
