// What a caller asks of a picture reader beyond the bytes, and what the reader tells back besides
// the picture.
#pragma once

#include <cstdint>
#include <functional>

#include "bitmap.h"

namespace lustrowidy {

struct DecodeOptions {
  // The most pixels the picture may have; more fails with "Out of memory" before anything is
  // allocated.
  std::int64_t maxPixels = kMaxBitmapPixels;
  // A file cut short (its data ends before its picture does) gives the picture with the missing
  // part as the decoder fills it, and says so in DecodeNotes, where the reader can; otherwise it
  // fails.
  bool keepCutShort = false;
  // The most pixels a progressive JPEG may decode in all its scans together (0: the reader's
  // own bound): each scan is a pass over the whole picture, and a hostile file repeats them.
  std::int64_t maxScanPixels = 0;
};

// How far a picture may shrink for its use: called once with the picture's size as it is shown
// (the EXIF orientation applied), before its pixels are decoded where the format allows it (JPEG
// and WebP; PNG, TIFF and BMP after); returns the largest factor by which each side may shrink
// (1 or less: not at all).
using ReductionLimit = std::function<double(int width, int height)>;

struct DecodeNotes {
  // The file was cut short and the picture kept; missingPart says how its missing part shows.
  bool cutShort = false;
  const char* missingPart = "";
};

}  // namespace lustrowidy
