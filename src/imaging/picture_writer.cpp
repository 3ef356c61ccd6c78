// The writer of picture files by extension.
#include "picture_writer.h"

#include "image_error.h"
#include "picture_formats.h"
#include "row_writer.h"

namespace lustrowidy {

PictureWriter::~PictureWriter() = default;

// writeRows measures count against the rows still missing, so a negative count or one past the
// height throws before any row is written. Example: height 10 with 8 written and count 3 throws.
// Each row goes to writeRow with its own index.
void detail::RowWriter::writeRows(const std::uint8_t* rows, std::size_t stride, int count) {
  if (count < 0 || count > height_ - written_) throw ImageError("More rows than the picture has");
  for (int k = 0; k < count; ++k, ++written_) writeRow(rows + k * stride, written_);
}

// A short picture is refused, so complete() runs only after every row is in.
void detail::RowWriter::finish() {
  if (written_ != height_) throw ImageError("The picture lacks rows");
  complete();
}

std::unique_ptr<PictureWriter> OpenPictureWriter(const std::string& path, int width, int height,
                                                 const std::optional<Resolution>& resolution,
                                                 OutputStage* stage) {
  if (width <= 0 || height <= 0) throw ImageError("A picture file needs at least one pixel");
  // Sides are checked above for every format alike; an extension in no table entry falls to the
  // table's first format, BMP.
  return SavedPictureFormat(path).openWriter(path, width, height, resolution, stage);
}

}  // namespace lustrowidy
