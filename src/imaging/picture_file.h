// Loading pictures from files, as the window's slots do and as the print studio does, and saving
// them in the format the name asks for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bitmap.h"

namespace lustrowidy {

// The window's slots. Files named .ico, .wmf or .emf leave an empty bitmap once the file opens.
// A file whose content is PNG, JPEG, TIFF or WebP is read as that, whatever its name says, and
// so is BMP content named for any reader. Any other goes to the reader of the name's extension
// (bmp, png, jpg and jpeg, tif and tiff, webp), with that reader's message (a zero-byte .bmp is
// an empty bitmap); any other extension (BMP content too, as the slots always took it) fails
// with "Unknown picture file extension (.%s)", as does a file of another extension that cannot
// be opened. On any failure
// target keeps its picture. A file of a reader's extension that cannot be opened fails with "Cannot
// open file "%s". %s". A picture of more than maxPixels pixels fails with "Out of memory" before
// its pixels are allocated.
void LoadPictureFromFile(Bitmap& target, const std::string& path,
                         std::int64_t maxPixels = kMaxBitmapPixels);

// A picture as the print studio reads it, with what the user should know about it.
struct LoadedPicture {
  Bitmap bitmap;
  // Each a sentence naming the file: "photo.jpg is cut short: its missing part shows grey".
  std::vector<std::string> warnings;
  // The same as data, for a window that says it in its own language: the file was cut short.
  bool cutShort = false;
};

// The print studio's pictures: the content alone picks the format, the name's extension counts
// for nothing. Every message names the file as `path` gives it and says what it is in words:
// "photo.jpg is a folder", "notes.png is not a picture: it starts with text ("Dear Anna")",
// "photo.jpg is a PNG picture that is not valid: <reason>", "big.png is a PNG picture of
// 40000 x 40000 pixels, more than the 268435456 pixels ..."; a file that cannot be opened fails
// with "Cannot open file "%s". %s". A picture of more than maxPixels pixels is refused by the
// size its file states, before decoding. A JPEG file cut short is kept, its missing part as the
// decoder fills it, with a warning; the other formats refuse such a file. With a limit, the
// picture is shrunk as LoadReducedPicture (reduced_picture.h) says.
LoadedPicture ReadPictureFile(const std::string& path, std::int64_t maxPixels,
                              const std::function<double(int, int)>& limit = {});

// Writes the bitmap in the format of the name's extension: PNG, JPEG, TIFF or WebP for theirs,
// a 24-bit BMP for bmp and for every other extension (an empty bitmap then gives a file of zero
// bytes; in the other formats it is an error). The bytes go to a temporary file beside the
// target, which is then renamed over it, so a failed save leaves an existing file whole. Fails
// with "Cannot create file "%s". %s" or the format's own error.
void SavePictureToFile(const Bitmap& bitmap, const std::string& path);

}  // namespace lustrowidy
