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

const std::vector<PictureFormat>& Formats() {
  static const std::vector<PictureFormat> formats = {
      {"BMP", "Windows Bitmap", {"bmp"}, DecodeBmpUnder, OpenBmpWriter},
      {"PNG", "PNG image", {"png"}, DecodePng, OpenPngWriter},
      {"JPEG", "JPEG image", {"jpg", "jpeg"}, DecodeJpeg, OpenJpegWriter},
      {"TIFF", "TIFF image", {"tif", "tiff"}, DecodeTiff, OpenTiffWriter},
      {"WebP", "WebP image", {"webp"}, DecodeWebp, OpenWebpWriter},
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
