// WebP files: the reader and the lossless writer, over libwebp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "bitmap.h"
#include "picture_writer.h"
#include "reduced_picture.h"

namespace lustrowidy {

class OutputStage;

// Decodes a WebP file (lossy or lossless; of an animation, the first frame) into 24-bit colours:
// alpha laid over white, an embedded ICC profile converted to sRGB, the EXIF orientation applied
// and the EXIF resolution read. An opaque picture shown as stored decodes straight into the
// picture; any other needs the whole picture once more at 3 or 4 bytes a pixel, since libwebp
// gives no rows before the end. Throws ImageError: "Out of memory" over maxPixels pixels,
// before anything is allocated; "WebP file is truncated"; "WebP image is not valid: <reason>".
Bitmap DecodeWebp(std::span<const std::uint8_t> file, std::int64_t maxPixels = kMaxBitmapPixels);

// The same, a still picture decoded by libwebp's scaling to its sides divided by the limit
// (called once, after the features are read) and rounded up; an animation's first frame whole.
Bitmap DecodeWebpReduced(std::span<const std::uint8_t> file, std::int64_t maxPixels,
                         const ReductionLimit& limit);

// The largest picture the WebP writer takes. WebP itself ends at 16383 pixels a side, and its
// encoder needs the whole picture: the rows are gathered at 4 bytes a pixel, and lossless
// encoding of a grainy photograph then takes up to some 25 bytes a pixel more (measured: 29 in
// all), so that the largest picture stays under a gigabyte.
inline constexpr int kMaxWebpSide = 16383;
inline constexpr std::int64_t kMaxWebpPixels = 32'000'000;

// A lossless WebP file. The rows are gathered, then encoded and written by finish(); the
// resolution goes in an EXIF chunk, WebP having no field of its own for it. Throws ImageError
// for a picture wider or higher than kMaxWebpSide or larger than kMaxWebpPixels.
std::unique_ptr<PictureWriter> OpenWebpWriter(const std::string& path, int width, int height,
                                              const std::optional<Resolution>& resolution,
                                              OutputStage* stage = nullptr);

}  // namespace lustrowidy
