// TIFF files: the reader and the strip-by-strip writer, both over libtiff.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "bitmap.h"
#include "picture_writer.h"

namespace lustrowidy {

class OutputStage;

// Decodes the first page of a TIFF file into 24-bit colours. Grey (1 to 16 bits, either
// polarity), palette, RGB and CMYK pictures in strips are read row by row straight into the
// picture; every other kind libtiff can turn into RGBA (tiles, separate planes, YCbCr, CIELab,
// ...) is read a strip or a tile row at a time through that. Alpha is laid over white, 16-bit
// samples are rounded, an embedded ICC profile is converted to sRGB, the orientation tag is
// applied and the resolution tags are read. Throws ImageError: "Out of memory" over maxPixels
// pixels, before anything is allocated; "TIFF file is truncated"; "TIFF image is not valid:
// <reason>"; "TIFF image is not supported: <reason>".
Bitmap DecodeTiff(std::span<const std::uint8_t> file, std::int64_t maxPixels = kMaxBitmapPixels);

// A lossless TIFF file (Deflate with the horizontal predictor, 8-bit RGB) written in strips of a
// few rows, so memory is a strip whatever the picture's size, with the resolution tags when
// there is a resolution. Pictures over 3 GiB of pixels get a BigTIFF file.
std::unique_ptr<PictureWriter> OpenTiffWriter(const std::string& path, int width, int height,
                                              const std::optional<Resolution>& resolution,
                                              OutputStage* stage = nullptr);

}  // namespace lustrowidy
