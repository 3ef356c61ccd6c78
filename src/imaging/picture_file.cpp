// Loading pictures by file-name extension and saving them safely as BMP files.
#include "picture_file.h"

#include "bmp_codec.h"
#include "file_access.h"
#include "image_error.h"

namespace lustrowidy {
namespace {

// Writes the BMP file: the headers, then the raster's rows bottom-up straight from the bitmap,
// so a save needs no second copy of the picture in memory.
int WriteBmp(ReplacingFile& file, const Bitmap& bitmap) {
  if (bitmap.empty()) return 0;
  const std::array<std::uint8_t, kBmpHeadersSize> headers =
      BmpHeaders(bitmap.width(), bitmap.height(), bitmap.resolution());
  std::vector<WritePart> parts;
  parts.reserve(static_cast<std::size_t>(bitmap.height()) + 1);
  parts.push_back({headers.data(), headers.size()});
  for (int y = bitmap.height(); y-- > 0;) {
    parts.push_back({bitmap.row(y), static_cast<std::size_t>(bitmap.stride())});
  }
  return file.write(parts.data(), static_cast<int>(parts.size()));
}

}  // namespace

void LoadPictureFromFile(Bitmap& target, const std::string& path, std::int64_t maxPixels) {
  const std::string extension = ExtensionOf(path);
  if (ExtensionIs(extension, "bmp")) {
    Bitmap loaded = ReadBmpFile(path, maxPixels);
    target = std::move(loaded);
    return;
  }
  // Icons, metafiles and TIFF images are accepted but never kept: the slot becomes empty.
  for (const char* ignored : {"ico", "wmf", "emf", "tif", "tiff"}) {
    if (ExtensionIs(extension, ignored)) {
      CheckReadable(path);
      target = Bitmap();
      return;
    }
  }
  throw ImageError("Unknown picture file extension (." + extension + ")");
}

void SavePictureToFile(const Bitmap& bitmap, const std::string& path) {
  ReplacingFile file(path);
  if (const int failure = WriteBmp(file, bitmap)) file.fail(failure);
  file.commit();
}

}  // namespace lustrowidy
