// The JPEG reader over its colour spaces, metadata and broken files, and the writer's settings.
#include "imaging/jpeg_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "imaging/jpeg_errors.h"
#include "picture_checks.h"
#include "scratch_folder.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace lustrowidy {
namespace {

using namespace testing;

// DecodeJpeg with a pixel cap, as one function.
Bitmap JpegDecode(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  return DecodeJpeg(file, maxPixels);
}

// A 16 x 16 picture of four flat 8 x 8 blocks (red, green, blue, grey 127), which JPEG keeps to
// within a step or two at quality 100; in CMYK, the inks that give those colours.
Samples Blocks(int components) {
  const std::vector<std::vector<std::uint16_t>> colours =
      components == 4   ? std::vector<std::vector<std::uint16_t>>{{0, 255, 255, 0},
                                                                  {255, 0, 255, 0},
                                                                  {255, 255, 0, 0},
                                                                  {0, 0, 0, 128}}
      : components == 1 ? std::vector<std::vector<std::uint16_t>>{{76}, {150}, {29}, {127}}
                        : std::vector<std::vector<std::uint16_t>>{
                              {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {127, 127, 127}};
  Samples samples;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const auto& colour = colours[(y / 8) * 2 + x / 8];
      samples.insert(samples.end(), colour.begin(), colour.end());
    }
  return samples;
}

TColor BlockColor(int x, int y) {
  const TColor colours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(127, 127, 127)};
  return colours[(y / 8) * 2 + x / 8];
}

TEST(JpegReaderTest, EveryColourSpaceGivesTheSameColours) {
  const struct {
    const char* name;
    JpegSample sample;
  } cases[] = {
      {"YCbCr", {.width = 16, .height = 16, .samples = Blocks(3)}},
      {"progressive", {.width = 16, .height = 16, .samples = Blocks(3), .progressive = true}},
      {"RGB", {.width = 16, .height = 16, .samples = Blocks(3), .storedAs = JCS_RGB}},
      {"CMYK", {.width = 16, .height = 16, .components = 4, .samples = Blocks(4)}},
      {"Adobe's inverted CMYK",
       {.width = 16, .height = 16, .components = 4, .samples = Blocks(4), .adobeInverted = true}},
      {"Adobe's inverted YCCK",
       {.width = 16,
        .height = 16,
        .components = 4,
        .samples = Blocks(4),
        .storedAs = JCS_YCCK,
        .adobeInverted = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPicture(DecodeJpeg(JpegFile(c.sample)), 16, 16, BlockColor, 2);
  }
  const Bitmap grey =
      DecodeJpeg(JpegFile({.width = 16, .height = 16, .components = 1, .samples = Blocks(1)}));
  ExpectPicture(
      grey, 16, 16,
      [](int x, int y) {
        const int v[] = {76, 150, 29, 127};
        const int g = v[(y / 8) * 2 + x / 8];
        return Rgb(g, g, g);
      },
      1);
}

TEST(JpegReaderTest, ResolutionOrientationAndProfile) {
  const Samples grey(8 * 8 * 3, 128);
  auto resolution = [&](JpegSample sample) {
    sample.samples = grey;
    return DecodeJpeg(JpegFile(sample)).resolution();
  };
  EXPECT_EQ(resolution({.jfifDensity = {{1, 300, 150}}}), (Resolution{300, 150}));
  const auto perCm = resolution({.jfifDensity = {{2, 118, 118}}});
  ASSERT_TRUE(perCm.has_value());
  EXPECT_NEAR(perCm->xDpi, 299.72, 1e-9);
  const Bytes exif = ExifBlock(std::nullopt, {{72, 1, 96, 1}});
  EXPECT_EQ(resolution({.jfifDensity = {{0, 1, 1}}, .exif = exif}), (Resolution{72, 96}))
      << "JFIF without a unit leaves it to EXIF";
  EXPECT_EQ(resolution({.jfifDensity = {{1, 300, 300}}, .exif = exif}), (Resolution{300, 300}));
  EXPECT_EQ(resolution({.jfifDensity = {{0, 1, 1}}}), std::nullopt);

  ExpectPicture(
      DecodeJpeg(JpegFile({.samples = grey, .icc = LinearRgbProfile()})), 8, 8,
      [](int, int) { return Rgb(188, 188, 188); }, 2);

  // Orientation 6: the left block of a 16 x 8 picture comes to the top of an 8 x 16 one.
  Samples halves;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint16_t red = x < 8 ? 255 : 0;
      halves.insert(halves.end(), {red, 0, static_cast<std::uint16_t>(255 - red)});
    }
  const Bitmap turned = DecodeJpeg(JpegFile({.width = 16,
                                             .height = 8,
                                             .samples = halves,
                                             .jfifDensity = {{1, 100, 200}},
                                             .exif = ExifBlock(6)}));
  ExpectPicture(
      turned, 8, 16, [](int, int y) { return y < 8 ? Rgb(255, 0, 0) : Rgb(0, 0, 255); }, 2);
  EXPECT_EQ(turned.resolution(), (Resolution{200, 100}));
}

// A progressive file whose last scan repeats until it has `scans` scans.
Bytes WithRepeatedLastScan(Bytes file, int scans) {
  const Bytes sos = {0xFF, 0xDA};
  auto last = std::find_end(file.begin(), file.end(), sos.begin(), sos.end());
  const Bytes scan(last, file.end() - 2);  // up to the end-of-image marker
  Bytes out(file.begin(), file.end() - 2);
  for (int i = 0; i < scans; ++i) out.insert(out.end(), scan.begin(), scan.end());
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

TEST(JpegReaderTest, BrokenAndHostileFilesFailWithTheirReason) {
  const Bytes good =
      JpegFile({.width = 64, .height = 64, .samples = Pattern(64, 64, 3), .quality = 90});
  Bytes huge = good;
  const Bytes sof = {0xFF, 0xC0};
  const auto frame = std::search(huge.begin(), huge.end(), sof.begin(), sof.end()) - huge.begin();
  for (int i : {5, 7}) {  // height and width: 60000 each
    huge[frame + i] = 0xEA;
    huge[frame + i + 1] = 0x60;
  }
  const Bytes progressive =
      JpegFile({.width = 16, .height = 16, .samples = Blocks(3), .progressive = true});
  const struct {
    const char* name;
    Bytes file;
    std::string message;
  } cases[] = {
      {"cut in the scan", Bytes(good.begin(), good.begin() + good.size() * 6 / 10),
       "JPEG file is truncated"},
      {"cut in the headers", Bytes(good.begin(), good.begin() + 30), "JPEG file is truncated"},
      {"not a JPEG file", Bytes(100, 'x'),
       "JPEG image is not valid: Not a JPEG file: starts with 0x78 0x78"},
      {"larger than any slot", huge, "Out of memory"},
      {"endless scans", WithRepeatedLastScan(progressive, 600),
       "JPEG image is not valid: too many scans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeError(JpegDecode, c.file), c.message);
  }
  EXPECT_EQ(DecodeError(JpegDecode, WithRepeatedLastScan(progressive, 3)), "no error")
      << "a few repeated scans are only a warning";
}

// Each scan of a progressive file is a pass over the whole picture: the scans allowed shrink as
// the picture grows, from kMaxJpegScans down to kMinJpegScans.
TEST(JpegReaderTest, ProgressiveScansAreBoundedByTheirWork) {
  EXPECT_EQ(detail::MaxJpegScans(64, 64), detail::kMaxJpegScans);
  EXPECT_EQ(detail::MaxJpegScans(2048, 2048), 256);
  EXPECT_EQ(detail::MaxJpegScans(8192, 8192), detail::kMinJpegScans);
  EXPECT_EQ(detail::MaxJpegScans(65500, 65500), detail::kMinJpegScans);
  EXPECT_EQ(detail::MaxJpegScans(0, 7), detail::kMaxJpegScans);

  // The decoder counts against the bound of its picture's size: 64 x 64 pixels, with the work
  // of 40 scans allowed (a hostile file of a large picture, at the scale of a test).
  const Bytes progressive =
      JpegFile({.width = 64, .height = 64, .samples = Pattern(64, 64, 3), .progressive = true});
  const auto decode = [&](int repeated) {
    DecodeNotes notes;
    try {
      DecodeJpeg(WithRepeatedLastScan(progressive, repeated), {.maxScanPixels = 64 * 64 * 40},
                 notes);
    } catch (const ImageError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  const Bytes sos = {0xFF, 0xDA};
  int own = 0;
  for (auto at = progressive.begin();
       (at = std::search(at, progressive.end(), sos.begin(), sos.end())) != progressive.end(); ++at)
    ++own;
  ASSERT_LT(own, 40);
  EXPECT_EQ(decode(40 - own), "no error");
  EXPECT_EQ(decode(41 - own), "JPEG image is not valid: too many scans");
}

// A file whose data ends early: cut off, or whole but damaged, its picture's data broken off at
// a marker (an end marker after a cut, or one written over the data, the rest of the file kept).
// libjpeg fills the missing part grey; a caller that keeps such pictures is told which it was,
// the others get the error of a file cut off (and, as ever, the picture of a damaged one).
TEST(JpegReaderTest, AFileCutShortOrBrokenOffIsKeptGreyWithANoteWhereTheCallerAsks) {
  const Bytes whole =
      JpegFile({.width = 64, .height = 64, .samples = Pattern(64, 64, 3), .quality = 100});
  const Bitmap full = DecodeJpeg(whole);
  const std::size_t third = whole.size() / 3;
  const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(third));
  Bytes ended = cut;
  ended.insert(ended.end(), {0xFF, 0xD9});
  Bytes marked = whole;  // an end marker written over the data, the rest of the file kept
  marked[third] = 0xFF;
  marked[third + 1] = 0xD9;
  const struct {
    const char* name;
    const Bytes& file;
    bool cutShort;
  } cases[] = {{"cut off", cut, true},
               {"ended by its marker", ended, false},
               {"a marker written over the data", marked, false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    DecodeNotes notes;
    const Bitmap kept = DecodeJpeg(row.file, {.keepCutShort = true}, notes);
    EXPECT_EQ(notes.cutShort, row.cutShort);
    EXPECT_EQ(notes.brokenOff, !row.cutShort);
    EXPECT_STREQ(notes.missingPart, "grey");
    ASSERT_EQ(kept.width(), 64);
    ASSERT_EQ(kept.height(), 64);
    EXPECT_EQ(kept.pixel(0, 0), full.pixel(0, 0)) << "the part the file holds is decoded";
    EXPECT_EQ(kept.pixel(63, 63), Rgb(128, 128, 128)) << "the missing part is grey";

    DecodeNotes unasked;
    if (row.cutShort) {
      EXPECT_EQ(DecodeError(JpegDecode, row.file), "JPEG file is truncated");
    } else {
      EXPECT_EQ(DecodeJpeg(row.file, {}, unasked).pixel(63, 63), Rgb(128, 128, 128));
      EXPECT_FALSE(unasked.cutShort);
      EXPECT_FALSE(unasked.brokenOff);
    }
  }
  DecodeNotes notes;
  DecodeJpeg(whole, {.keepCutShort = true}, notes);
  EXPECT_FALSE(notes.cutShort) << "a whole file is not cut short";
  EXPECT_FALSE(notes.brokenOff) << "nor damaged";
}

using JpegWriterTest = ScratchFolderTest;

// The JFIF density holds whole dots per inch or per centimetre: the resolution is written
// exactly where either can hold it, and to the nearest dot per inch otherwise.
TEST_F(JpegWriterTest, TheResolutionIsWrittenExactlyWhereAUnitCanHoldIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Resolution resolution;
    int unit, x, y;  // as the JFIF header holds them
  } cases[] = {
      {{300, 150}, 1, 300, 150},       {{299.72, 299.72}, 2, 118, 118},  // 118 dots a centimetre
      {{118.11, 118.11}, 1, 118, 118},  // 46.5 dots a centimetre: whole in neither unit
      {{299.72, 300}, 1, 300, 300},     // one unit for both: dots per inch, rounded
      {{70000, 300}, 0, 1, 1},          // too fine for the field: no density at all
      {{nan, 300}, 0, 1, 1},           {{-5, 300}, 0, 1, 1},
  };
  Bitmap picture(2, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.resolution.xDpi) + " x " + std::to_string(c.resolution.yDpi));
    auto writer = OpenJpegWriter(PathOf("r.jpg"), 2, 2, c.resolution);
    writer->writeRows(picture.row(0), picture.stride(), 2);
    writer->finish();
    const Bytes file = Read("r.jpg");
    ASSERT_GE(file.size(), 18u);
    ASSERT_EQ(std::string(file.begin() + 6, file.begin() + 11), std::string("JFIF\0", 5));
    EXPECT_EQ(file[13], c.unit);
    EXPECT_EQ(file[14] << 8 | file[15], c.x);
    EXPECT_EQ(file[16] << 8 | file[17], c.y);
  }
  auto writer = OpenJpegWriter(PathOf("r.jpg"), 2, 2, Resolution{299.72, 299.72});
  writer->writeRows(picture.row(0), picture.stride(), 2);
  writer->finish();
  const Bitmap read = DecodeJpeg(Read("r.jpg"));
  ASSERT_TRUE(read.resolution().has_value());
  EXPECT_NEAR(read.resolution()->xDpi, 299.72, 1e-9);
}

}  // namespace
}  // namespace lustrowidy
