// The table of picture formats.
#include "picture_formats.h"

#include "bmp_codec.h"
#include "file_access.h"
#include "jpeg_codec.h"
#include "png_codec.h"
#include "tiff_codec.h"
#include "webp_codec.h"

namespace lustrowidy {
namespace {

Bitmap DecodeBmpUnder(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  return DecodeBmp(file, maxPixels);
}

// The libraries decode from memory: the whole file is read first (compressed, it is small
// beside the picture).
template <Bitmap (*Decode)(std::span<const std::uint8_t>, std::int64_t)>
Bitmap ReadWhole(const std::string& path, std::int64_t maxPixels) {
  return Decode(ReadWholeFile(path), maxPixels);
}

// The readers that cannot keep a picture cut short fail on one whatever the options.
template <Bitmap (*Decode)(std::span<const std::uint8_t>, std::int64_t)>
Bitmap DecodeWithLimit(std::span<const std::uint8_t> file, const DecodeOptions& options,
                       DecodeNotes&) {
  return Decode(file, options.maxPixels);
}

// The formats without scaled decoding read the whole picture for any limit: decoded from the
// file read whole, or through `read` (BMP reads a large file in place).
template <Bitmap (*DecodeNoting)(std::span<const std::uint8_t>, const DecodeOptions&, DecodeNotes&)>
Bitmap WholeForLimit(const std::string& path, const DecodeOptions& options, DecodeNotes& notes,
                     const ReductionLimit&) {
  return DecodeNoting(ReadWholeFile(path), options, notes);
}

Bitmap BmpForLimit(const std::string& path, const DecodeOptions& options, DecodeNotes&,
                   const ReductionLimit&) {
  return ReadBmpFile(path, options.maxPixels);
}

Bitmap JpegForLimit(const std::string& path, const DecodeOptions& options, DecodeNotes& notes,
                    const ReductionLimit& limit) {
  return DecodeJpegReduced(ReadWholeFile(path), options, notes, limit);
}

Bitmap WebpForLimit(const std::string& path, const DecodeOptions& options, DecodeNotes&,
                    const ReductionLimit& limit) {
  return DecodeWebpReduced(ReadWholeFile(path), options.maxPixels, limit);
}

const std::vector<PictureFormat>& Formats() {
  static const std::vector<PictureFormat> formats = {
      {"BMP",
       "Windows Bitmap",
       {"bmp"},
       DecodeBmpUnder,
       DecodeWithLimit<DecodeBmpUnder>,
       ReadBmpFile,
       BmpForLimit,
       OpenBmpWriter},
      {"PNG",
       "PNG image",
       {"png"},
       DecodePng,
       DecodeWithLimit<DecodePng>,
       ReadWhole<DecodePng>,
       WholeForLimit<DecodeWithLimit<DecodePng>>,
       OpenPngWriter},
      {"JPEG",
       "JPEG image",
       {"jpg", "jpeg"},
       DecodeJpeg,
       DecodeJpeg,
       ReadWhole<DecodeJpeg>,
       JpegForLimit,
       OpenJpegWriter},
      {"TIFF",
       "TIFF image",
       {"tif", "tiff"},
       DecodeTiff,
       DecodeWithLimit<DecodeTiff>,
       ReadWhole<DecodeTiff>,
       WholeForLimit<DecodeWithLimit<DecodeTiff>>,
       OpenTiffWriter},
      {"WebP",
       "WebP image",
       {"webp"},
       DecodeWebp,
       DecodeWithLimit<DecodeWebp>,
       ReadWhole<DecodeWebp>,
       WebpForLimit,
       OpenWebpWriter},
  };
  return formats;
}

}  // namespace

std::span<const PictureFormat> PictureFormats() {
  return Formats();
}

const PictureFormat* PictureFormatOf(const std::string& extension) {
  for (const PictureFormat& format : Formats()) {
    for (const char* candidate : format.extensions) {
      if (ExtensionIs(extension, candidate)) return &format;
    }
  }
  return nullptr;
}

const PictureFormat& SavedPictureFormat(const std::string& path) {
  const PictureFormat* format = PictureFormatOf(ExtensionOf(path));
  return format != nullptr ? *format : Formats().front();
}

}  // namespace lustrowidy
