// Small picture files of every kind the readers take, made with the formats' own libraries from
// samples the tests give: the tests' sample set, and the fuzzers' seeds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lustrowidy::testing {

using Bytes = std::vector<std::uint8_t>;

// Samples row by row, pixel by pixel, each sample a number of the file's bit depth.
using Samples = std::vector<std::uint16_t>;

struct PngSample {
  int width = 1, height = 1;
  int colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  int bitDepth = 8;
  bool interlaced = false;
  Samples samples{};
  std::vector<std::array<std::uint8_t, 3>> palette{};
  std::vector<std::uint8_t> paletteAlpha{};                      // tRNS of a palette picture
  std::optional<std::array<std::uint16_t, 3>> transparent{};     // tRNS of grey (first) or RGB
  std::optional<std::array<std::uint32_t, 2>> pixelsPerMetre{};  // pHYs in metres
  Bytes exif{};                                                  // eXIf
  Bytes icc{};                                                   // iCCP
};
Bytes PngFile(const PngSample& sample);

struct JpegSample {
  int width = 8, height = 8;
  int components = 3;          // of the samples: 1 grey, 3 RGB, 4 CMYK (inks, 255 full)
  Samples samples{};           // 8-bit
  int storedAs = 0;            // libjpeg's J_COLOR_SPACE in the file; 0: libjpeg's default
  bool adobeInverted = false;  // CMYK stored inverted behind an Adobe marker, as Photoshop does
  bool progressive = false;
  int quality = 100;
  std::optional<std::array<int, 3>> jfifDensity{};  // unit (1 inch, 2 cm), x, y
  Bytes exif{};                                     // the APP1 payload after "Exif\0\0"
  Bytes icc{};
};
Bytes JpegFile(const JpegSample& sample);

struct TiffSample {
  int width = 1, height = 1;
  int photometric = 2;  // libtiff's PHOTOMETRIC_*
  int bitsPerSample = 8;
  int samplesPerPixel = 3;
  std::vector<std::uint16_t> extraSamples{};  // EXTRASAMPLE_* of the samples after the colour
  Samples samples{};                          // interleaved, whatever the planar layout written
  bool separatePlanes = false;
  int tileSide = 0;      // 0: strips
  int rowsPerStrip = 0;  // 0: libtiff's choice
  int compression = 1;   // COMPRESSION_*
  int sampleFormat = 0;  // SAMPLEFORMAT_*; 0: not written
  int inkSet = 0;        // 0: not written
  int orientation = 0;   // 0: not written
  std::optional<std::array<float, 2>> resolution{};
  int resolutionUnit = 2;
  std::array<std::vector<std::uint16_t>, 3> colormap{};
  Bytes icc{};
  std::optional<Samples> secondPage{};  // a second page of the same layout
};
Bytes TiffFile(const TiffSample& sample);

struct WebpSample {
  int width = 1, height = 1;
  Samples rgba{};  // 8-bit red, green, blue, alpha
  bool lossless = true;
  Bytes exif{};
  Bytes icc{};
  std::optional<Samples> secondFrame{};  // makes an animation of two frames
};
Bytes WebpFile(const WebpSample& sample);

// A little-endian EXIF block (no "Exif" prefix) with the given orientation and, when given,
// the resolution rationals and unit.
Bytes ExifBlock(std::optional<int> orientation,
                std::optional<std::array<std::uint32_t, 4>> resolution = std::nullopt,
                int unit = 2);

// An RGB (or grey) ICC profile with sRGB's primaries and a linear tone curve: a linear 128
// becomes the sRGB value 188.
Bytes LinearRgbProfile();
Bytes LinearGreyProfile();

// A picture of distinct colours: sample c of pixel (x, y) of an 8-bit picture.
std::uint8_t PatternSample(int x, int y, int c);
Samples Pattern(int width, int height, int channels);

}  // namespace lustrowidy::testing
