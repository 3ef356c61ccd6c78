// Reading a picture no larger than its use needs: a print that shows a 12-megapixel photograph a
// few centimetres wide needs a fraction of its pixels, and decoding fewer is most of the saving.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bitmap.h"
#include "decode_options.h"

namespace lustrowidy {

// Reads the picture at path as ReadPictureFile does (the same formats, errors, orientation and
// colour profiles; its warnings are dropped), shrunk by a factor f no larger than the limit's: a
// JPEG through libjpeg's scaled decoding (f = 8 / M, M = 1 .. 8, where the picture's sides stay
// whole numbers of scaled pixels), a WebP through libwebp's scaled decoding, then whatever is left
// of the limit by averaging the picture over boxes of a whole number of pixels a side. Each pixel
// of the result stands for an exact part of the picture: the result's width w spans the picture's
// width W, f = W / w along each side. The icons and metafiles that LoadPictureFromFile accepts
// give an empty picture, as there.
Bitmap LoadReducedPicture(const std::string& path, std::int64_t maxPixels,
                          const ReductionLimit& limit);

// The picture averaged over boxes, to width x height pixels (at most its own size, at least 1):
// each new pixel is the mean of the picture over the part of it the pixel stands for, with
// fractional pixels at the boxes' edges weighted by their share.
Bitmap ShrinkPicture(const Bitmap& picture, int width, int height);

struct PictureFormat;

namespace detail {

// Decodes the picture at path, of the format given, shrunk within the limit (see
// LoadReducedPicture); ReadPictureFile's decoding when it is given a limit.
Bitmap DecodeReduced(const PictureFormat& format, const std::string& path,
                     const DecodeOptions& options, DecodeNotes& notes, const ReductionLimit& limit);

// The numerator M of the JPEG scaling M / 8 for a picture stored width x height and shown with
// the EXIF orientation given: the smallest that keeps the shrinking within the limit and the
// scaled sides whole numbers of pixels; 8 (no scaling) when none does.
int JpegScaleEighths(std::int64_t width, std::int64_t height, int orientation,
                     const ReductionLimit& limit);

}  // namespace detail
}  // namespace lustrowidy
