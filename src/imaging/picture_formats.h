// The picture file formats the program reads and writes, in one table that loading, saving and
// both front ends (their file dialogs and help) take them from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bitmap.h"
#include "decode_options.h"
#include "picture_writer.h"

namespace lustrowidy {

class OutputStage;

struct PictureFormat {
  const char* name;         // as the user knows it: "PNG"
  const char* description;  // for file dialogs: "PNG image"
  std::vector<const char*>
      extensions;  // lower case, without the full stop; the first is the usual one
  // Decodes a whole file of the format; every failure is an ImageError.
  Bitmap (*decode)(std::span<const std::uint8_t> file, std::int64_t maxPixels);
  // The same with the options and notes of DecodeOptions.
  Bitmap (*decodeNoting)(std::span<const std::uint8_t> file, const DecodeOptions& options,
                         DecodeNotes& notes);
  // Reads the file at path with decode's results and errors, and those of opening the file.
  Bitmap (*read)(const std::string& path, std::int64_t maxPixels);
  // Reads the file at path for a use that needs it no larger than the limit allows: shrunk by
  // the format's own scaled decoding where it has one, else whole (the limit then unasked).
  Bitmap (*readForLimit)(const std::string& path, const DecodeOptions& options, DecodeNotes& notes,
                         const ReductionLimit& limit);
  // Starts a file of the format (width, height > 0).
  std::unique_ptr<PictureWriter> (*openWriter)(const std::string& path, int width, int height,
                                               const std::optional<Resolution>& resolution,
                                               OutputStage* stage);
};

// BMP first, then PNG, JPEG, TIFF and WebP.
std::span<const PictureFormat> PictureFormats();

// The format whose extensions hold `extension` (any letter case), or nullptr.
const PictureFormat* PictureFormatOf(const std::string& extension);

// The format a file name saves as: that of its extension, BMP for any other extension or none.
const PictureFormat& SavedPictureFormat(const std::string& path);

}  // namespace lustrowidy
