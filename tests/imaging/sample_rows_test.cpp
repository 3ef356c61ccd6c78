// Decoded rows to 24-bit rows: rounding of 16-bit samples, alpha over white, CMYK, inversion and
// embedded colour profiles, each against values worked out by hand.
#include "imaging/sample_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture_samples.h"

namespace lustrowidy::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the 16-bit values into bytes in the machine's own byte order, two bytes each, which is
// how 16-bit rows are handed to the converter here; Wide({0x00FF, 0xFF00}) yields four bytes.
Bytes Wide(std::initializer_list<std::uint16_t> samples) {
  Bytes bytes(2 * samples.size());
  std::memcpy(bytes.data(), std::data(samples), bytes.size());
  return bytes;
}

// Runs one RowConverter over a whole row. The pixel count is the input size divided by the
// layout's bytes per pixel, so an 8-byte RGBA row gives 2 pixels and 6 output bytes. With no
// profile given, the hand-worked values below expect no colour conversion.
Bytes Convert(const SampleLayout& layout, const Bytes& in, const Bytes& profile = {}) {
  RowConverter converter(layout, profile);
  const int count = static_cast<int>(in.size()) / layout.bytesPerPixel();
  Bytes out(3 * static_cast<std::size_t>(count));
  converter.convert(in.data(), out.data(), count);
  return out;
}

// Worked example for the 16-bit alpha case: alpha 32768/65535 is about 0.5 over white, so full red
// stays 255, green 0 becomes 127, and blue 0.5 becomes 0.75 of 255, which is 191. Each expected
// row is listed blue first.
TEST(RowConverterTest, EveryLayoutGivesTheHandWorkedColour) {
  const SampleLayout rgb8{}, rgba8{ColorModel::Rgb, 8, AlphaKind::Straight};
  const SampleLayout rgb16{ColorModel::Rgb, 16}, rgba16{ColorModel::Rgb, 16, AlphaKind::Straight};
  const SampleLayout cmyk8{ColorModel::Cmyk, 8}, cmyk16{ColorModel::Cmyk, 16};
  const struct {
    const char* name;
    SampleLayout layout;
    Bytes in;
    Bytes bgr;  // expected, blue first
  } cases[] = {
      {"RGB swaps to BGR", rgb8, {10, 20, 30}, {30, 20, 10}},
      // 200 x 128/255 + 127 = 227.4; 100 x 128/255 + 127 = 177.2; 0 + 127.5 rounds down here.
      {"half alpha over white", rgba8, {200, 100, 0, 128}, {127, 177, 227}},
      {"no alpha is white", rgba8, {1, 2, 3, 0}, {255, 255, 255}},
      {"full alpha keeps the colour", rgba8, {1, 2, 3, 255}, {3, 2, 1}},
      {"premultiplied adds the white left",
       {ColorModel::Rgb, 8, AlphaKind::Premultiplied},
       {100, 50, 0, 128},
       {127, 177, 227}},
      // 0x00FF is 0.99 of an 8-bit step (truncation gives 0), 0xFF00 is 254.0 (not 255).
      {"16 bits round to nearest", rgb16, Wide({0x00FF, 0xFF00, 0x7F80}), {127, 254, 1}},
      // Blue: 0.5 over white at alpha 0.5 is 0.75, 191.25 in 8 bits.
      {"16-bit alpha over white", rgba16, Wide({65535, 0, 32768, 32768}), {191, 127, 255}},
      {"grey", {ColorModel::Grey}, {77}, {77, 77, 77}},
      {"grey where 0 is white",
       {ColorModel::Grey, 8, AlphaKind::None, 0, true},
       {0, 255},
       {255, 255, 255, 0, 0, 0}},
      {"16-bit grey", {ColorModel::Grey, 16}, Wide({0x00FF}), {1, 1, 1}},
      {"grey and alpha", {ColorModel::Grey, 8, AlphaKind::Straight}, {0, 128}, {127, 127, 127}},
      {"samples of no meaning are skipped",
       {ColorModel::Rgb, 8, AlphaKind::None, 1},
       {10, 20, 30, 99},
       {30, 20, 10}},
      {"CMYK magenta and yellow make red", cmyk8, {0, 255, 255, 0}, {0, 0, 255}},
      {"CMYK half black", cmyk8, {0, 0, 0, 128}, {127, 127, 127}},
      {"Adobe's inverted CMYK",
       {ColorModel::Cmyk, 8, AlphaKind::None, 0, true},
       {255, 0, 0, 255},
       {0, 0, 255}},
      {"16-bit CMYK", cmyk16, Wide({0, 65535, 65535, 32768}), {0, 0, 127}},
      // Ink scaled by alpha: cyan at half alpha is half cyan.
      {"CMYK alpha over white paper",
       {ColorModel::Cmyk, 8, AlphaKind::Straight},
       {255, 0, 0, 0, 128},
       {255, 255, 127}},
  };
  // SCOPED_TRACE tags any mismatch with the case's name, since every case shares the one
  // EXPECT_EQ.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.layout, c.in), c.bgr);
  }
}

// Input and output may be the same buffer for 8-bit RGB. Each pixel's three output bytes overwrite
// only its own three input bytes, so turning {1,2,3} into {3,2,1} in place must leave the next
// pixel's input untouched.
TEST(RowConverterTest, RgbRowsConvertInPlace) {
  Bytes row = {1, 2, 3, 4, 5, 6};
  // The empty layout is 8-bit RGB without alpha, the rgb8 of the first test, and the empty profile
  // asks for no colour conversion.
  RowConverter converter({}, {});
  converter.convert(row.data(), row.data(), 2);
  EXPECT_EQ(row, (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(RowConverterTest, EmbeddedProfilesConvertToSrgb) {
  // A linear 128 (0.502) is 0.737 in sRGB's curve: 188.
  const Bytes rgbProfile = testing::LinearRgbProfile();
  const Bytes greyProfile = testing::LinearGreyProfile();
  const SampleLayout rgba8{ColorModel::Rgb, 8, AlphaKind::Straight};
  const struct {
    const char* name;
    SampleLayout layout;
    Bytes in;
    Bytes profile;
    // All three output bytes must match this value within 1. The 32896 in the 16-bit case is 128 x
    // 257, the 16-bit form of 128, so it too should land on 188.
    int expected;
  } cases[] = {
      {"RGB", {}, {128, 128, 128}, rgbProfile, 188},
      {"RGB with alpha, laid over white first", rgba8, {1, 1, 1, 0}, rgbProfile, 255},
      {"16-bit RGB", {ColorModel::Rgb, 16}, Wide({32896, 32896, 32896}), rgbProfile, 188},
      {"grey", {ColorModel::Grey}, {128}, greyProfile, 188},
      {"a grey profile on RGB pixels is ignored", {}, {128, 128, 128}, greyProfile, 128},
      {"an unreadable profile is ignored", {}, {128, 128, 128}, Bytes(200, 7), 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes out = Convert(c.layout, c.in, c.profile);
    // A tolerance of one step allows for rounding in the profile conversion. The ignored-profile
    // cases expect the input 128 back unchanged.
    for (std::uint8_t v : out) EXPECT_NEAR(v, c.expected, 1);
  }
}

}  // namespace
}  // namespace lustrowidy::detail
