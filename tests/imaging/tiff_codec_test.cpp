// The TIFF reader over its layouts (row by row and through libtiff's RGBA conversion), its tags,
// and broken files.
#include "imaging/tiff_codec.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include "picture_checks.h"

namespace lustrowidy {
namespace {

using namespace testing;

// Four evenly spaced greys that every grey depth should decode to. For example, 2-bit 1 x 85,
// 4-bit 5 x 17 and 16-bit 0x5555 / 257 all give 85.
const std::vector<TColor> kRamp = {Rgb(0, 0, 0), Rgb(85, 85, 85), Rgb(170, 170, 170),
                                   Rgb(255, 255, 255)};

TEST(TiffReaderTest, EveryGreyAndPaletteDepth) {
  const struct {
    const char* name;
    TiffSample sample;
  } cases[] = {
      {"1 bit",
       {.width = 4,
        .photometric = PHOTOMETRIC_MINISBLACK,
        .bitsPerSample = 1,
        .samplesPerPixel = 1,
        .samples = {0, 1, 1, 1}}},
      {"2 bits",
       {.width = 4,
        .photometric = PHOTOMETRIC_MINISBLACK,
        .bitsPerSample = 2,
        .samplesPerPixel = 1,
        .samples = {0, 1, 2, 3}}},
      {"4 bits, 0 is white",
       {.width = 4,
        .photometric = PHOTOMETRIC_MINISWHITE,
        .bitsPerSample = 4,
        .samplesPerPixel = 1,
        .samples = {15, 10, 5, 0}}},
      {"8 bits",
       {.width = 4,
        .photometric = PHOTOMETRIC_MINISBLACK,
        .samplesPerPixel = 1,
        .samples = {0, 85, 170, 255}}},
      {"16 bits",
       {.width = 4,
        .photometric = PHOTOMETRIC_MINISBLACK,
        .bitsPerSample = 16,
        .samplesPerPixel = 1,
        .samples = {0, 0x5555, 0xAAAA, 0xFFFF}}},
      // Colormaps hold 16-bit values; some writers put 8-bit ones there instead.
      {"4-bit palette",
       {.width = 4,
        .photometric = PHOTOMETRIC_PALETTE,
        .bitsPerSample = 4,
        .samplesPerPixel = 1,
        .samples = {3, 2, 1, 0},
        .colormap = {std::vector<std::uint16_t>{65535, 43690, 21845, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0},
                     std::vector<std::uint16_t>(16, 0), std::vector<std::uint16_t>(16, 0)}}},
      {"8-bit palette of 8-bit values",
       {.width = 4,
        .photometric = PHOTOMETRIC_PALETTE,
        .samplesPerPixel = 1,
        .samples = {0, 1, 2, 3},
        .colormap = {std::vector<std::uint16_t>(256, 0), std::vector<std::uint16_t>(256, 0),
                     std::vector<std::uint16_t>(256, 0)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSample sample = c.sample;
    // Only the blue map gets 0, 85, 170 and 255, all below 256. Expecting 85 back, rather than
    // 85/257 rounding to 0, requires the reader to take such small entries as 8-bit values
    // unscaled.
    if (sample.photometric == PHOTOMETRIC_PALETTE && sample.bitsPerSample == 8) {
      for (int i = 0; i < 4; ++i) sample.colormap[2][i] = static_cast<std::uint16_t>(85 * i);
      ExpectPicture(DecodeTiff(TiffFile(sample)),
                    {{Rgb(0, 0, 0), Rgb(0, 0, 85), Rgb(0, 0, 170), Rgb(0, 0, 255)}});
    } else if (sample.photometric == PHOTOMETRIC_PALETTE) {
      // Indices 3, 2, 1, 0 select red entries 0, 21845, 43690 and 65535, which divided by 257 give
      // 0, 85, 170 and 255, the red ramp.
      ExpectPicture(DecodeTiff(TiffFile(sample)),
                    {{Rgb(0, 0, 0), Rgb(85, 0, 0), Rgb(170, 0, 0), Rgb(255, 0, 0)}});
    } else if (sample.bitsPerSample == 1) {
      // In a black-is-zero 1-bit picture a sample of 1 is full white, so 0, 1, 1, 1 reads black
      // then three whites.
      ExpectPicture(DecodeTiff(TiffFile(sample)), {{Rgb(0, 0, 0), clWhite, clWhite, clWhite}});
    } else {
      // This covers the rest: the 4-bit white-is-zero case inverts 15, 10, 5, 0 to 0, 5, 10, 15,
      // which scale by 17 to the same ramp as the 2-, 8- and 16-bit cases.
      ExpectPicture(DecodeTiff(TiffFile(sample)), {kRamp});
    }
  }
}

// 19 x 13 fits neither the 16-pixel tiles nor the 4-row strips evenly, so edge tiles are partial
// and the last strip holds one row (13 = 3 x 4 + 1).
TEST(TiffReaderTest, ColourLayoutsInStripsTilesAndPlanes) {
  const Samples rgb = Pattern(19, 13, 3);
  Samples rgbOpaque;  // the pattern with a full alpha sample
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    rgbOpaque.insert(rgbOpaque.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  Samples rgb16;
  // Multiplying by 257 maps each 8-bit value exactly onto 16 bits (255 to 65535), so rounding back
  // down should restore the pattern.
  for (std::uint16_t v : rgb) rgb16.push_back(static_cast<std::uint16_t>(v * 257));
  const struct {
    const char* name;
    TiffSample sample;
  } cases[] = {
      {"strips", {.samples = rgb}},
      {"strips of 4 rows, LZW",
       {.samples = rgb, .rowsPerStrip = 4, .compression = COMPRESSION_LZW}},
      {"Deflate", {.samples = rgb, .compression = COMPRESSION_ADOBE_DEFLATE}},
      {"16 bits", {.bitsPerSample = 16, .samples = rgb16}},
      {"alpha",
       {.samplesPerPixel = 4, .extraSamples = {EXTRASAMPLE_UNASSALPHA}, .samples = rgbOpaque}},
      {"a sample of no meaning",
       {.samplesPerPixel = 4, .extraSamples = {EXTRASAMPLE_UNSPECIFIED}, .samples = rgbOpaque}},
      {"separate planes", {.samples = rgb, .separatePlanes = true}},
      {"tiles", {.samples = rgb, .tileSide = 16}},
      {"16-bit tiles", {.bitsPerSample = 16, .samples = rgb16, .tileSide = 16}},
      {"alpha in tiles",
       {.samplesPerPixel = 4,
        .extraSamples = {EXTRASAMPLE_ASSOCALPHA},
        .samples = rgbOpaque,
        .tileSide = 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSample sample = c.sample;
    // The cases describe only the storage layout; the size is set here so every case decodes to
    // the same 19 x 13 pattern.
    sample.width = 19;
    sample.height = 13;
    ExpectPicture(DecodeTiff(TiffFile(sample)), 19, 13, PatternColor);
  }
  // A YCbCr JPEG-compressed TIFF holding one flat grey, so every pixel has the same expected
  // colour despite the lossy coding.
  const TiffSample jpeg{.width = 16,
                        .height = 16,
                        .photometric = PHOTOMETRIC_YCBCR,
                        .samples = Samples(16 * 16 * 3, 128),
                        .compression = COMPRESSION_JPEG};
  ExpectPicture(
      DecodeTiff(TiffFile(jpeg)), 16, 16, [](int, int) { return Rgb(128, 128, 128); }, 2);
}

TEST(TiffReaderTest, RoundingAlphaAndInksInBothReadingPaths) {
  // Tile side 0 stores the picture in strips and 16 stores it in tiles, so each expectation is
  // checked on both storage forms.
  for (const int tile : {0, 16}) {
    SCOPED_TRACE(tile == 0 ? "strips" : "tiles");
    // 0x00FF rounds to 1, 0xFF00 to 254.
    ExpectPicture(
        DecodeTiff(
            TiffFile({.bitsPerSample = 16, .samples = {0x00FF, 0xFF00, 0x7F80}, .tileSide = tile})),
        {{Rgb(1, 254, 127)}});
    // Straight alpha: 200 x 128/255 + 127 = 227.4; premultiplied: 100 + 127.
    ExpectPicture(DecodeTiff(TiffFile({.width = 2,
                                       .samplesPerPixel = 4,
                                       .extraSamples = {EXTRASAMPLE_UNASSALPHA},
                                       .samples = {200, 100, 0, 128, 1, 2, 3, 0},
                                       .tileSide = tile})),
                  {{Rgb(227, 177, 127), clWhite}}, tile == 0 ? 0 : 1);
    // Associated alpha is already premultiplied, so only the white left over is added: 100 + 127 =
    // 227, 50 + 127 = 177, 0 + 127 = 127.
    ExpectPicture(DecodeTiff(TiffFile({.samplesPerPixel = 4,
                                       .extraSamples = {EXTRASAMPLE_ASSOCALPHA},
                                       .samples = {100, 50, 0, 128},
                                       .tileSide = tile})),
                  {{Rgb(227, 177, 127)}});
    // Ink samples: magenta and yellow at full with no black give red, and black 128 alone leaves
    // half white, 127.
    ExpectPicture(DecodeTiff(TiffFile({.width = 2,
                                       .photometric = PHOTOMETRIC_SEPARATED,
                                       .samplesPerPixel = 4,
                                       .samples = {0, 255, 255, 0, 0, 0, 0, 128},
                                       .tileSide = tile,
                                       .inkSet = INKSET_CMYK})),
                  {{Rgb(255, 0, 0), Rgb(127, 127, 127)}}, 1);
  }
}

TEST(TiffReaderTest, TagsAndPages) {
  // Orientation 6 turns the picture a quarter clockwise, in strips and in tiles alike.
  for (const int tile : {0, 16}) {
    SCOPED_TRACE(tile);
    const Bitmap turned = DecodeTiff(TiffFile({.width = 3,
                                               .height = 2,
                                               .samples = Pattern(3, 2, 3),
                                               .tileSide = tile,
                                               .orientation = ORIENTATION_RIGHTTOP,
                                               .resolution = {{100, 200}}}));
    ExpectPicture(turned, 2, 3, [](int x, int y) { return PatternColor(y, 1 - x); });
    // The turn swaps the axes, so the stored 100 x 200 resolution comes back as 200 across and 100
    // down.
    EXPECT_EQ(turned.resolution(), (Resolution{200, 100}));
  }
  // Builds a one-pixel file with resolution 300 by 150 in the given unit and returns what the
  // reader makes of it.
  auto resolution = [](int unit) {
    return DecodeTiff(
               TiffFile({.samples = {1, 2, 3}, .resolution = {{300, 150}}, .resolutionUnit = unit}))
        .resolution();
  };
  EXPECT_EQ(resolution(RESUNIT_INCH), (Resolution{300, 150}));
  // 300 pixels a centimetre is 300 x 2.54 = 762 dots an inch.
  EXPECT_NEAR(resolution(RESUNIT_CENTIMETER)->xDpi, 762.0, 1e-4);
  // Without a unit the values have no physical size, so no resolution is expected, the same as a
  // file with no resolution tags.
  EXPECT_EQ(resolution(RESUNIT_NONE), std::nullopt);
  EXPECT_EQ(DecodeTiff(TiffFile({.samples = {1, 2, 3}})).resolution(), std::nullopt);

  ExpectPicture(DecodeTiff(TiffFile({.samples = {128, 128, 128}, .icc = LinearRgbProfile()})),
                {{Rgb(188, 188, 188)}}, 1);
  // Only the first page's pixels are expected; the second page's 4, 5, 6 must not appear.
  ExpectPicture(DecodeTiff(TiffFile({.samples = {1, 2, 3}, .secondPage = Samples{4, 5, 6}})),
                {{Rgb(1, 2, 3)}});
}

// A TIFF file built byte by byte: a width x height 8-bit RGB picture in one strip, its
// directory first and the pixels last, so that cutting the file cuts the pixels.
Bytes DirectoryFirstTiff(std::uint32_t width, std::uint32_t height) {
  // Header: "II" for little-endian, the number 42, then the offset 8 of the first directory, which
  // follows straight away.
  Bytes out = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const std::uint16_t entries = 9;
  // Pixel data starts after the 8-byte header, the 2-byte entry count, 9 entries of 12 bytes and
  // the 4-byte next-directory offset: 8 + 2 + 108 + 4 = 122.
  const std::uint32_t data = 8 + 2 + 12 * entries + 4;
  u16(entries);
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    // Each entry has count 1 and its value inline. Written little-endian, a SHORT value sits in
    // the low two bytes of the value field, where the format looks for it.
    u16(tag), u16(type), u32(1), u32(value);
  };
  // Tags in ascending order: 256/257 size, 258 bits per sample, 259 compression, 262 photometric,
  // 273 strip offset, 277 samples per pixel, 278 rows per strip, 279 strip byte count.
  entry(256, 4, width);
  entry(257, 4, height);
  entry(258, 3, 8);
  entry(259, 3, 1);  // no compression
  entry(262, 3, 2);  // RGB
  entry(273, 4, data);
  entry(277, 3, 3);
  entry(278, 4, height);
  entry(279, 4, width * height * 3);
  // A next-directory offset of 0 ends the file's one directory.
  u32(0);
  // At most 300 pixel bytes are written. A 10 x 10 picture gets exactly its 300 bytes, while 20000
  // x 20000 gets the same 300, a small file that claims a huge picture.
  for (std::uint32_t i = 0; i < 3 * width * height && i < 300; ++i) out.push_back(std::uint8_t(i));
  return out;
}

TEST(TiffReaderTest, BrokenAndUnsupportedFilesFailWithTheirReason) {
  Bytes cut = DirectoryFirstTiff(10, 10);
  // The uncut 10 x 10 file must decode with no error, so the failure after the cut can only come
  // from the missing byte.
  ASSERT_EQ(DecodeError(DecodeTiff, cut), "no error");
  // Dropping one byte cuts into the last pixel.
  cut.resize(cut.size() - 1);
  // The 20000 x 20000 file is also short of pixel data, yet its expected message is the size
  // refusal, not truncation.
  const struct {
    const char* name;
    Bytes file;
    std::string message;
  } cases[] = {
      {"cut in the pixels", cut, "TIFF file is truncated"},
      {"empty", {}, "TIFF file is empty"},
      {"not a TIFF file", Bytes(100, 'x'),
       "TIFF image is not valid: picture: Not a TIFF or MDI file, bad magic number 30840 (0x7878)"},
      {"larger than any slot", DirectoryFirstTiff(20000, 20000), "Out of memory"},
      {"floating-point samples",
       TiffFile({.bitsPerSample = 32,
                 .samples = {1, 2, 3, 4, 5, 6},
                 .sampleFormat = SAMPLEFORMAT_IEEEFP}),
       "TIFF image is not supported: Sorry, can not handle images with 32-bit samples"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole message is compared exactly, including the text passed on from libtiff.
    EXPECT_EQ(DecodeError(DecodeTiff, c.file), c.message);
  }
}

}  // namespace
}  // namespace lustrowidy
