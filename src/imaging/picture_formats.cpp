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

const std::vector<PictureFormat>& Formats() {
  static const std::vector<PictureFormat> formats = {
      {"BMP",
       "Windows Bitmap",
       {"bmp"},
       DecodeBmpUnder,
       DecodeWithLimit<DecodeBmpUnder>,
       ReadBmpFile,
       OpenBmpWriter},
      {"PNG",
       "PNG image",
       {"png"},
       DecodePng,
       DecodeWithLimit<DecodePng>,
       ReadWhole<DecodePng>,
       OpenPngWriter},
      {"JPEG",
       "JPEG image",
       {"jpg", "jpeg"},
       DecodeJpeg,
       DecodeJpeg,
       ReadWhole<DecodeJpeg>,
       OpenJpegWriter},
      {"TIFF",
       "TIFF image",
       {"tif", "tiff"},
       DecodeTiff,
       DecodeWithLimit<DecodeTiff>,
       ReadWhole<DecodeTiff>,
       OpenTiffWriter},
      {"WebP",
       "WebP image",
       {"webp"},
       DecodeWebp,
       DecodeWithLimit<DecodeWebp>,
       ReadWhole<DecodeWebp>,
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
