// What a picture's EXIF block says about showing and printing it: the orientation and the
// resolution. A bounded reader of a few tags, not a decoder of the format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "resolution.h"

namespace lustrowidy {

// The EXIF orientation that leaves a picture as stored (row 0 at the top, column 0 at the left).
inline constexpr int kUprightOrientation = 1;

struct ExifFacts {
  int orientation = kUprightOrientation;  // 1..8 as the Orientation tag numbers them
  std::optional<Resolution> resolution;   // XResolution, YResolution in ResolutionUnit
};

// Reads the first image directory of an EXIF block: a TIFF-structured header ("II*\0" or
// "MM\0*"), with or without the "Exif\0\0" prefix that JPEG files put before it. Every offset is
// checked against the block; a tag that cannot be read is left out, never an error, since the
// picture does not depend on it.
ExifFacts ReadExif(std::span<const std::uint8_t> block);

// A little-endian EXIF block holding only the resolution tags, in dots per inch.
std::vector<std::uint8_t> ExifWithResolution(const Resolution& resolution);

}  // namespace lustrowidy
