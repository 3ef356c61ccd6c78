// JPEG files: the reader and the scanline writer, both over libjpeg-turbo.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "bitmap.h"
#include "decode_options.h"
#include "picture_writer.h"
#include "reduced_picture.h"

namespace lustrowidy {

class OutputStage;

// Decodes the first picture of a JPEG file into 24-bit colours: grey, YCbCr, RGB, CMYK and YCCK
// (Adobe's inverted CMYK included), an embedded ICC profile converted to sRGB, the EXIF
// orientation applied, the resolution read from JFIF (or EXIF). Throws ImageError: "Out of
// memory" over maxPixels pixels, before anything is allocated, or when decoding would need more
// than a gigabyte of libjpeg's working memory; "JPEG file is truncated"; "JPEG image is not
// valid: <reason>"; "JPEG image is not valid: too many scans" past MaxJpegScans.
Bitmap DecodeJpeg(std::span<const std::uint8_t> file, std::int64_t maxPixels = kMaxBitmapPixels);

// As DecodeJpeg, where options.keepCutShort keeps a file whose data ends early as libjpeg fills
// its missing part (grey): cut off (notes.cutShort), or whole but damaged, its picture's data
// broken off at a marker inside it (notes.brokenOff).
Bitmap DecodeJpeg(std::span<const std::uint8_t> file, const DecodeOptions& options,
                  DecodeNotes& notes);

// The same, decoded by libjpeg's scaling to M / 8 of its size (detail::JpegScaleEighths picks M
// from the limit, which is called once, after the header is read).
Bitmap DecodeJpegReduced(std::span<const std::uint8_t> file, std::int64_t maxPixels,
                         const ReductionLimit& limit);
Bitmap DecodeJpegReduced(std::span<const std::uint8_t> file, const DecodeOptions& options,
                         DecodeNotes& notes, const ReductionLimit& limit);

// The largest side a JPEG file can have (libjpeg's limit).
inline constexpr int kMaxJpegSide = 65500;

// A baseline JPEG file of quality 95 without chroma subsampling, written scanline by scanline
// (memory is a few rows whatever the picture's size), with the resolution in its JFIF header.
// Throws ImageError for a picture wider or higher than kMaxJpegSide, before creating a file.
std::unique_ptr<PictureWriter> OpenJpegWriter(const std::string& path, int width, int height,
                                              const std::optional<Resolution>& resolution,
                                              OutputStage* stage = nullptr);

}  // namespace lustrowidy
