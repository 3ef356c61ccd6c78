// Writes the picture readers' seed corpora: a few small files of each format, of the kinds the
// readers take apart differently, into <folder>/png, jpeg, tiff and webp.
// Usage: make_picture_seeds FOLDER
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "picture_samples.h"
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace {

using namespace lustrowidy::testing;

// Widens packed RGB samples to RGBA, taking them three at a time and appending an alpha of 255 to
// each pixel. For example, Pattern(8, 6, 3) gives 144 samples and becomes 192, so the WebP writer
// gets full alpha while the picture stays opaque.
Samples Opaque(const Samples& rgb) {
  Samples rgba;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  return rgba;
}

// Maps a format's folder name to file names and their bytes. Both levels are std::map, so main
// writes the folders and files in sorted name order.
std::map<std::string, std::map<std::string, Bytes>> Seeds() {
  // One Exif block and one colour profile are built once and embedded in seeds of several formats,
  // so each reader's metadata path starts from the same bytes.
  const Bytes exif = ExifBlock(6, {{300, 1, 300, 1}});
  const Bytes profile = LinearRgbProfile();
  // Three palette entries for the PNG palette seed. Its 4-bit samples use only indices 0 to 2, and
  // its alpha list has two entries, so it is shorter than the palette.
  const std::vector<std::array<std::uint8_t, 3>> palette = {
      {10, 20, 30}, {200, 100, 0}, {0, 0, 255}};
  std::map<std::string, std::map<std::string, Bytes>> seeds;
  // Each PNG seed differs in colour type and depth. They cover 2-bit grey (Samples(15, 2) is 5 × 3
  // pixels, all of value 2), a 4-bit palette with transparency, 16-bit RGBA with interlacing, and
  // 8-bit RGB with density, Exif and profile. The density 11811 pixels per metre is about 300 per
  // inch (11811 / 39.37), the same 300 that the JFIF and TIFF seeds state.
  seeds["png"] = {
      {"grey2.png",
       PngFile(
           {.width = 5, .height = 3, .colorType = 0, .bitDepth = 2, .samples = Samples(15, 2)})},
      {"palette-trns.png", PngFile({.width = 4,
                                    .height = 2,
                                    .colorType = 3,
                                    .bitDepth = 4,
                                    .samples = {0, 1, 2, 1, 2, 1, 0, 0},
                                    .palette = palette,
                                    .paletteAlpha = {255, 128}})},
      {"rgba16-interlaced.png", PngFile({.width = 9,
                                         .height = 7,
                                         .colorType = 6,
                                         .bitDepth = 16,
                                         .interlaced = true,
                                         .samples = Pattern(9, 7, 4)})},
      {"rgb-metadata.png", PngFile({.width = 6,
                                    .height = 4,
                                    .colorType = 2,
                                    .samples = Pattern(6, 4, 3),
                                    .pixelsPerMetre = {{11811, 11811}},
                                    .exif = exif,
                                    .icc = profile})},
  };
  // The JPEG seeds cover baseline YCbCr with Exif and a 300 × 300 JFIF density, progressive
  // coding, one-component grey, four-component Adobe-inverted data, four components stored as
  // YCCK, and an embedded profile. Every width and height is a multiple of 8.
  seeds["jpeg"] = {
      {"ycbcr-exif.jpg", JpegFile({.width = 16,
                                   .height = 8,
                                   .samples = Pattern(16, 8, 3),
                                   .quality = 80,
                                   .jfifDensity = {{1, 300, 300}},
                                   .exif = exif})},
      {"progressive.jpg", JpegFile({.width = 16,
                                    .height = 16,
                                    .samples = Pattern(16, 16, 3),
                                    .progressive = true,
                                    .quality = 80})},
      {"grey.jpg",
       JpegFile({.width = 8, .height = 8, .components = 1, .samples = Pattern(8, 8, 1)})},
      {"cmyk-adobe.jpg", JpegFile({.width = 8,
                                   .height = 8,
                                   .components = 4,
                                   .samples = Pattern(8, 8, 4),
                                   .adobeInverted = true})},
      {"ycck.jpg", JpegFile({.width = 8,
                             .height = 8,
                             .components = 4,
                             .samples = Pattern(8, 8, 4),
                             .storedAs = JCS_YCCK,
                             .adobeInverted = true})},
      {"profile.jpg",
       JpegFile({.width = 8, .height = 8, .samples = Pattern(8, 8, 3), .icc = profile})},
  };
  // The TIFF seeds take different decoding paths. They cover 1-bit min-is-white 9 pixels wide (a
  // row does not fill whole bytes; Samples(18, 1) is 9 × 2 ones), a 4-bit palette with 16
  // colour-map entries per channel, LZW strips of two rows with orientation, resolution and
  // profile, and 16-pixel deflate tiles over 20 × 18 (so the right and bottom tiles are partial).
  // They also cover 16-bit separate planes, CMYK, JPEG-compressed YCbCr, and a file with a second
  // page.
  seeds["tiff"] = {
      {"bilevel.tif", TiffFile({.width = 9,
                                .height = 2,
                                .photometric = PHOTOMETRIC_MINISWHITE,
                                .bitsPerSample = 1,
                                .samplesPerPixel = 1,
                                .samples = Samples(18, 1)})},
      {"palette.tif", TiffFile({.width = 4,
                                .height = 2,
                                .photometric = PHOTOMETRIC_PALETTE,
                                .bitsPerSample = 4,
                                .samplesPerPixel = 1,
                                .samples = {0, 1, 2, 3, 3, 2, 1, 0},
                                .colormap = {std::vector<std::uint16_t>(16, 60000),
                                             std::vector<std::uint16_t>(16, 30000),
                                             std::vector<std::uint16_t>(16, 0)}})},
      {"rgb-lzw.tif", TiffFile({.width = 8,
                                .height = 6,
                                .samples = Pattern(8, 6, 3),
                                .rowsPerStrip = 2,
                                .compression = COMPRESSION_LZW,
                                .orientation = ORIENTATION_RIGHTTOP,
                                .resolution = {{300, 300}},
                                .icc = profile})},
      {"rgba-tiles.tif", TiffFile({.width = 20,
                                   .height = 18,
                                   .samplesPerPixel = 4,
                                   .extraSamples = {EXTRASAMPLE_UNASSALPHA},
                                   .samples = Pattern(20, 18, 4),
                                   .tileSide = 16,
                                   .compression = COMPRESSION_ADOBE_DEFLATE})},
      {"planes16.tif", TiffFile({.width = 5,
                                 .height = 3,
                                 .bitsPerSample = 16,
                                 .samples = Pattern(5, 3, 3),
                                 .separatePlanes = true})},
      {"cmyk.tif", TiffFile({.width = 4,
                             .height = 4,
                             .photometric = PHOTOMETRIC_SEPARATED,
                             .samplesPerPixel = 4,
                             .samples = Pattern(4, 4, 4),
                             .inkSet = INKSET_CMYK})},
      {"jpeg-ycbcr.tif", TiffFile({.width = 16,
                                   .height = 16,
                                   .photometric = PHOTOMETRIC_YCBCR,
                                   .samples = Pattern(16, 16, 3),
                                   .compression = COMPRESSION_JPEG})},
      {"two-pages.tif",
       TiffFile(
           {.width = 2, .height = 2, .samples = Pattern(2, 2, 3), .secondPage = Pattern(2, 2, 3)})},
  };
  // The WebP seeds cover lossless, lossy, real alpha, Exif and profile, and a two-frame animation.
  // Opaque feeds the RGBA field wherever the source pattern has three channels; the alpha seed and
  // the animation's first frame use four-channel patterns directly.
  seeds["webp"] = {
      {"lossless.webp", WebpFile({.width = 8, .height = 6, .rgba = Opaque(Pattern(8, 6, 3))})},
      {"lossy.webp",
       WebpFile(
           {.width = 16, .height = 16, .rgba = Opaque(Pattern(16, 16, 3)), .lossless = false})},
      {"alpha.webp", WebpFile({.width = 6, .height = 4, .rgba = Pattern(6, 4, 4)})},
      {"metadata.webp", WebpFile({.width = 3,
                                  .height = 2,
                                  .rgba = Opaque(Pattern(3, 2, 3)),
                                  .exif = exif,
                                  .icc = profile})},
      {"animation.webp", WebpFile({.width = 4,
                                   .height = 4,
                                   .rgba = Pattern(4, 4, 4),
                                   .secondFrame = Opaque(Pattern(4, 4, 3))})},
  };
  return seeds;
}

}  // namespace

// Takes exactly one argument, the corpus folder, and exits with 2 and a usage line on standard
// error otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_picture_seeds FOLDER\n";
    return 2;
  }
  for (const auto& [format, files] : Seeds()) {
    // Each format gets its own subfolder. create_directories also makes FOLDER itself and succeeds
    // when the folders already exist, so running the tool again rewrites the seeds in place.
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / format;
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : files) {
      // A temporary stream per file, opened in binary mode so no newline translation alters the
      // bytes. An existing file of the same name is truncated and replaced.
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
  }
  return 0;
}
