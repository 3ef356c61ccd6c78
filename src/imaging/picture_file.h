// Loading a slot's picture from a file chosen by its extension, and saving it in the format its
// name asks for.
#pragma once

#include <cstdint>
#include <string>

#include "bitmap.h"

namespace lustrowidy {

// The extension (letters after the last full stop of the file name, any letter case) picks the
// reader: bmp, png, jpg and jpeg, tif and tiff, webp are decoded; ico, wmf and emf leave an
// empty bitmap once the file opens; any other fails with "Unknown picture file extension
// (.%s)". On any failure target keeps its picture. A file that cannot be opened fails with
// "Cannot open file "%s". %s". A picture of more than maxPixels pixels fails with "Out of
// memory" before its pixels are allocated.
void LoadPictureFromFile(Bitmap& target, const std::string& path,
                         std::int64_t maxPixels = kMaxBitmapPixels);

// Writes the bitmap in the format of the name's extension: PNG, JPEG, TIFF or WebP for theirs,
// a 24-bit BMP for bmp and for every other extension (an empty bitmap then gives a file of zero
// bytes; in the other formats it is an error). The bytes go to a temporary file beside the
// target, which is then renamed over it, so a failed save leaves an existing file whole. Fails
// with "Cannot create file "%s". %s" or the format's own error.
void SavePictureToFile(const Bitmap& bitmap, const std::string& path);

}  // namespace lustrowidy
