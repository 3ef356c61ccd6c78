// Loading pictures by file-name extension and saving them safely in the format the name asks
// for.
#include "picture_file.h"

#include "bmp_codec.h"
#include "file_access.h"
#include "image_error.h"
#include "picture_formats.h"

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
  if (const PictureFormat* format = PictureFormatOf(extension)) {
    Bitmap loaded = format->read(path, maxPixels);
    target = std::move(loaded);
    return;
  }
  // Icons and metafiles are accepted but never kept: the slot becomes empty.
  for (const char* ignored : {"ico", "wmf", "emf"}) {
    if (ExtensionIs(extension, ignored)) {
      CheckReadable(path);
      target = Bitmap();
      return;
    }
  }
  throw ImageError("Unknown picture file extension (." + extension + ")");
}

void SavePictureToFile(const Bitmap& bitmap, const std::string& path) {
  const PictureFormat& format = SavedPictureFormat(path);
  if (&format == &PictureFormats().front()) {  // BMP, whatever the extension if no other
    ReplacingFile file(path);
    if (const int failure = WriteBmp(file, bitmap)) file.fail(failure);
    file.commit();
    return;
  }
  if (bitmap.empty()) {
    throw ImageError(std::string("An empty picture cannot be saved as ") + format.name);
  }
  const auto writer =
      format.openWriter(path, bitmap.width(), bitmap.height(), bitmap.resolution(), nullptr);
  writer->writeRows(bitmap.row(0), static_cast<std::size_t>(bitmap.stride()), bitmap.height());
  writer->finish();
}

}  // namespace lustrowidy
