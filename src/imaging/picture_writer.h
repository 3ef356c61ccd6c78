// Writing a picture file row by row, in the format its name's extension picks, so that a
// picture larger than memory can be produced band by band.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "resolution.h"

namespace lustrowidy {

class OutputStage;

class PictureWriter {
 public:
  virtual ~PictureWriter();

  // Rows of 24-bit pixels, three bytes blue, green, red each (the layout of Bitmap::row()),
  // given top row first: `count` rows, `stride` bytes apart. Over all calls exactly the
  // picture's height in rows.
  virtual void writeRows(const std::uint8_t* rows, std::size_t stride, int count) = 0;

  // Completes the file after the last row and moves it into place over any file of that name.
  // A writer destroyed without finish() leaves an existing file as it was and no new one.
  virtual void finish() = 0;
};

// Starts a picture file of width x height pixels (both > 0) at path, written through a
// temporary file beside it. The extension picks the format; every extension without a writer
// of its own gets an uncompressed 24-bit BMP. With a stage, finish() completes the file and the
// stage puts it in place (see ReplacingFile). Throws ImageError.
std::unique_ptr<PictureWriter> OpenPictureWriter(const std::string& path, int width, int height,
                                                 const std::optional<Resolution>& resolution,
                                                 OutputStage* stage = nullptr);

}  // namespace lustrowidy
