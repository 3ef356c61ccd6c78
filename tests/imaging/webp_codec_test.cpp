// The WebP reader (lossless, lossy, alpha, animation, metadata, broken files), and the WebP and
// JPEG writers' limits.
#include "imaging/webp_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "address_limit.h"
#include "imaging/image_error.h"
#include "imaging/picture_writer.h"
#include "picture_checks.h"

namespace lustrowidy {
namespace {

using namespace testing;

Samples Opaque(const Samples& rgb) {
  Samples rgba;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  return rgba;
}

TEST(WebpReaderTest, LosslessLossyAlphaAndAnimation) {
  const Samples pattern = Opaque(Pattern(13, 11, 3));
  ExpectPicture(DecodeWebp(WebpFile({.width = 13, .height = 11, .rgba = pattern})), 13, 11,
                PatternColor);
  const Samples flat(16 * 16 * 4, 200);  // grey 200, opaque enough to carry no alpha
  Samples grey = flat;
  for (std::size_t i = 3; i < grey.size(); i += 4) grey[i] = 255;
  ExpectPicture(
      DecodeWebp(WebpFile({.width = 16, .height = 16, .rgba = grey, .lossless = false})), 16, 16,
      [](int, int) { return Rgb(200, 200, 200); }, 3);
  // 200 x 128/255 + 127 = 227.4, 100 x 128/255 + 127 = 177.2, 0 + 127.5; no alpha is white.
  ExpectPicture(DecodeWebp(WebpFile({.width = 2, .rgba = {200, 100, 0, 128, 1, 2, 3, 0}})),
                {{Rgb(227, 177, 127), clWhite}});
  // An animation shows its first frame.
  ExpectPicture(
      DecodeWebp(WebpFile(
          {.width = 13, .height = 11, .rgba = pattern, .secondFrame = Samples(13 * 11 * 4, 255)})),
      13, 11, PatternColor);
}

// The first frame of an animation is decoded alone and laid on the canvas at its offset; the
// canvas around it starts transparent, so white.
TEST(WebpReaderTest, AnAnimationsFirstFrameLiesAtItsOffsetOnAWhiteCanvas) {
  Bytes file = WebpFile({.width = 4,
                         .height = 4,
                         .rgba = Opaque(Pattern(4, 4, 3)),
                         .secondFrame = Samples(4 * 4 * 4, 255)});
  auto at = [&](const char* fourcc) {
    const auto found = std::search(file.begin(), file.end(), fourcc, fourcc + 4);
    EXPECT_NE(found, file.end()) << fourcc;
    return static_cast<std::size_t>(found - file.begin()) + 8;  // the chunk's payload
  };
  auto put24 = [&](std::size_t offset, int value) {
    for (int k = 0; k < 3; ++k) file[offset + k] = static_cast<std::uint8_t>(value >> (8 * k));
  };
  const std::size_t canvas = at("VP8X") + 4;
  put24(canvas, 10 - 1);  // a canvas of 10 x 9 pixels
  put24(canvas + 3, 9 - 1);
  const std::size_t frame = at("ANMF");
  put24(frame, 2 / 2);  // the first frame at (2, 4): offsets are stored halved
  put24(frame + 3, 4 / 2);
  ExpectPicture(DecodeWebp(file), 10, 9, [](int x, int y) {
    const bool inside = x >= 2 && x < 6 && y >= 4 && y < 8;
    return inside ? PatternColor(x - 2, y - 4) : clWhite;
  });
}

// A few hundred bytes of animation on a canvas of 4096 x 4096 pixels: the picture takes 48 MB,
// and the first frame alone a few bytes more; libwebp's animation decoder would take two whole
// canvases of 4 bytes a pixel (128 MB) besides.
TEST(WebpReaderTest, AnAnimationOnAHugeCanvasTakesLittleMoreThanThePicture) {
  Bytes file = WebpFile({.width = 4,
                         .height = 4,
                         .rgba = Opaque(Pattern(4, 4, 3)),
                         .secondFrame = Samples(4 * 4 * 4, 255)});
  const char* vp8x = "VP8X";
  const std::size_t canvas =
      static_cast<std::size_t>(std::search(file.begin(), file.end(), vp8x, vp8x + 4) -
                               file.begin()) +
      12;
  for (const std::size_t at : {canvas, canvas + 3}) {
    file[at] = 0xFF;  // 4095 + 1 pixels
    file[at + 1] = 0x0F;
    file[at + 2] = 0;
  }
  ASSERT_LT(file.size(), 500u);
  const Bitmap picture = DecodeWebp(file);
  EXPECT_EQ(picture.width(), 4096);
  EXPECT_EQ(picture.pixel(1, 1), PatternColor(1, 1));
  EXPECT_EQ(picture.pixel(4095, 4095), clWhite);
  if (!kAddressLimitsWork) GTEST_SKIP() << "address-space limits do not work under a sanitizer";
  EXPECT_EQ(UnderAddressLimit(std::uint64_t{100} << 20, [&] { DecodeWebp(file); }), "done");
}

TEST(WebpReaderTest, ExifAndProfile) {
  const Bitmap turned = DecodeWebp(WebpFile({.width = 3,
                                             .height = 2,
                                             .rgba = Opaque(Pattern(3, 2, 3)),
                                             .exif = ExifBlock(6, {{300, 1, 150, 1}})}));
  ExpectPicture(turned, 2, 3, [](int x, int y) { return PatternColor(y, 1 - x); });
  EXPECT_EQ(turned.resolution(), (Resolution{150, 300}));
  ExpectPicture(DecodeWebp(WebpFile({.rgba = {128, 128, 128, 255}, .icc = LinearRgbProfile()})),
                {{Rgb(188, 188, 188)}}, 1);
}

TEST(WebpReaderTest, BrokenFilesFailWithTheirReason) {
  const Bytes good = WebpFile({.width = 32, .height = 32, .rgba = Opaque(Pattern(32, 32, 3))});
  Bytes damaged = good;
  for (std::size_t i = 30; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
  const struct {
    const char* name;
    Bytes file;
    std::string message;
  } cases[] = {
      {"empty", {}, "WebP file is empty"},
      {"cut", Bytes(good.begin(), good.begin() + good.size() / 2), "WebP file is truncated"},
      {"damaged", damaged, "WebP image is not valid: bitstream error"},
      {"not a WebP file", Bytes(100, 'x'), "WebP image is not valid: bitstream error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeError(DecodeWebp, c.file), c.message);
  }
  // WebP's largest picture (16383 x 16383) is just under the cap, so a lower cap stands in.
  EXPECT_THROW(
      {
        try {
          DecodeWebp(good, 32 * 32 - 1);
        } catch (const ImageError& error) {
          EXPECT_STREQ(error.what(), "Out of memory");
          throw;
        }
      },
      ImageError);
}

TEST(WriterLimitsTest, PicturesAFormatCannotHoldAreRefusedBeforeAFileIsMade) {
  const std::string folder = ::testing::TempDir();
  const struct {
    std::string name;
    int width, height;
    const char* message;
  } cases[] = {
      {"wide.webp", 16384, 1, "WebP pictures are at most 16383 pixels wide and high"},
      {"large.webp", 9000, 9000, "Pictures over 32 megapixels are too large to save as WebP"},
      {"high.jpg", 1, 65501, "JPEG pictures are at most 65500 pixels wide and high"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      OpenPictureWriter(folder + c.name, c.width, c.height, std::nullopt);
      ADD_FAILURE() << "no error";
    } catch (const ImageError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + c.name));
  }
}

}  // namespace
}  // namespace lustrowidy
