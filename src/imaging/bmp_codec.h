// The Windows BMP reader and writers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bitmap.h"
#include "picture_writer.h"

namespace lustrowidy {

class OutputStage;

// Decodes a whole BMP file. Zero bytes give an empty 0 x 0 bitmap. Every other picture is
// decoded to 24-bit colours and keeps the file's depth as its pixel format tag and the
// resolution of its pixels-per-metre fields (when both are set). Throws
// ImageError: "Bitmap image is not valid", "Stream read error" (data shorter than the headers
// promise) or "Out of memory" (more than kMaxBitmapPixels pixels).
Bitmap DecodeBmp(std::span<const std::uint8_t> file);

// As DecodeBmp, with a lower pixel cap; lets the fuzzer keep its allocations small.
Bitmap DecodeBmp(std::span<const std::uint8_t> file, std::int64_t maxPixels);

// Reads the BMP file at path with the results and errors of DecodeBmp(ReadWholeFile(path),
// maxPixels). An uncompressed 24-bit picture goes from the file straight into the raster in a
// few large reads, without a copy of the file in memory.
Bitmap ReadBmpFile(const std::string& path, std::int64_t maxPixels);

// Encodes as an uncompressed 24-bit BMP: 54 header bytes, then the rows bottom-up, each padded
// with zero bytes to a multiple of 4. An empty bitmap gives no bytes at all.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

// The 54 header bytes that EncodeBmp writes before the rows of a non-empty picture; lets a
// file writer send the rows straight from memory. The resolution fields hold the resolution in
// pixels per metre, or 0 without one.
inline constexpr std::size_t kBmpHeadersSize = 54;
std::array<std::uint8_t, kBmpHeadersSize> BmpHeaders(int width, int height,
                                                     const std::optional<Resolution>& resolution);

// An uncompressed 24-bit BMP file written row by row (each row straight to its place, since
// BMP stores them bottom-up), with the resolution in pixels per metre.
std::unique_ptr<PictureWriter> OpenBmpWriter(const std::string& path, int width, int height,
                                             const std::optional<Resolution>& resolution,
                                             OutputStage* stage = nullptr);

}  // namespace lustrowidy
