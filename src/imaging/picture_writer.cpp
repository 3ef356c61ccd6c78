// The writer of picture files by extension.
#include "picture_writer.h"

#include "image_error.h"
#include "picture_formats.h"

namespace lustrowidy {

PictureWriter::~PictureWriter() = default;

std::unique_ptr<PictureWriter> OpenPictureWriter(const std::string& path, int width, int height,
                                                 const std::optional<Resolution>& resolution) {
  if (width <= 0 || height <= 0) throw ImageError("A picture file needs at least one pixel");
  return SavedPictureFormat(path).openWriter(path, width, height, resolution);
}

}  // namespace lustrowidy
