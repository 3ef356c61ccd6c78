// PNG files: the reader and the row-by-row writer, both over libspng.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "bitmap.h"
#include "picture_writer.h"

namespace lustrowidy {

class OutputStage;

// Decodes the picture of a PNG file into 24-bit colours: every colour type and bit depth, alpha
// and transparency laid over white, 16-bit samples rounded, an embedded ICC profile converted
// to sRGB, the EXIF orientation applied, the resolution read from pHYs (or EXIF). Throws
// ImageError: "Out of memory" over maxPixels pixels, before anything is allocated; "PNG file is
// truncated"; "PNG image is not valid: <reason>".
Bitmap DecodePng(std::span<const std::uint8_t> file, std::int64_t maxPixels = kMaxBitmapPixels);

namespace detail {

// What the PNG writers put in IHDR and pHYs: 8-bit truecolour, and the resolution in whole
// pixels per metre when there is one that rounds to at least one on both axes.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bitDepth = 8;
  std::uint8_t colourType = 2;  // truecolour
  std::optional<std::pair<std::uint32_t, std::uint32_t>> pixelsPerMetre;
};
PngHeader PngHeaderOf(int width, int height, const std::optional<Resolution>& resolution);

}  // namespace detail

// An 8-bit RGB PNG file written row by row, with pHYs when there is a resolution.
std::unique_ptr<PictureWriter> OpenPngWriter(const std::string& path, int width, int height,
                                             const std::optional<Resolution>& resolution,
                                             OutputStage* stage = nullptr);

}  // namespace lustrowidy
