// Loading a slot's picture from a file chosen by its extension, and saving it as BMP.
#pragma once

#include <cstdint>
#include <string>

#include "bitmap.h"

namespace lustrowidy {

// The extension (letters after the last full stop of the file name, any letter case) picks the
// reader: bmp is decoded; ico, wmf, emf, tif and tiff leave an empty bitmap once the file opens;
// any other fails with "Unknown picture file extension (.%s)". On any failure target keeps its
// picture. A file that cannot be opened fails with "Cannot open file "%s". %s". A picture of
// more than maxPixels pixels fails with "Out of memory" before its pixels are allocated.
void LoadPictureFromFile(Bitmap& target, const std::string& path,
                         std::int64_t maxPixels = kMaxBitmapPixels);

// Writes the bitmap as a 24-bit BMP whatever the extension. The bytes go to a temporary file
// beside the target, which is then renamed over it, so a failed save leaves an existing file
// whole. Fails with "Cannot create file "%s". %s".
void SavePictureToFile(const Bitmap& bitmap, const std::string& path);

}  // namespace lustrowidy
