// Tracing with potrace: the ink as potrace's bitmap of words, its curves as our paths.
#include "studio/raster_tracing.h"

#include <potracelib.h>

#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "imaging/bitmap.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

constexpr int kWordBits = static_cast<int>(sizeof(potrace_word) * CHAR_BIT);

struct ParamDeleter {
  void operator()(potrace_param_t* param) const { potrace_param_free(param); }
};
struct StateDeleter {
  void operator()(potrace_state_t* state) const { potrace_state_free(state); }
};

PathPoint Point(const potrace_dpoint_t& p) {
  return {p.x, p.y};
}

}  // namespace

VectorPicture TraceLineDrawing(const Bitmap& bitmap, const RasterTraceOptions& options) {
  const int width = bitmap.width(), height = bitmap.height();
  if (width == 0 || height == 0) throw StudioError("The line drawing has no pixels");
  // Rounds up: a 100-pixel row takes 2 words of 64 bits; the bits past the width stay 0 from the
  // zero-filled vector, so potrace sees no ink there.
  const int wordsPerRow = (width + kWordBits - 1) / kWordBits;
  std::vector<potrace_word> words(static_cast<std::size_t>(wordsPerRow) * height, 0);
  bool ink = false;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = bitmap.row(y);
    potrace_word* out = words.data() + static_cast<std::size_t>(y) * wordsPerRow;
    for (int x = 0; x < width; ++x, row += 3) {
      // Pixels are read as 3 bytes each, and comparing the sum with 3 * threshold tests the mean
      // without dividing: with 128, (100, 150, 120) sums to 370 < 384 and is ink.
      if ((row[0] + row[1] + row[2]) < 3 * options.threshold) {
        // The leftmost pixel of a word is its top bit: with 64-bit words x = 65 sets bit 62 of the
        // row's second word.
        out[x / kWordBits] |= potrace_word{1} << (kWordBits - 1 - x % kWordBits);
        ink = true;
      }
    }
  }
  if (!ink) throw StudioError("The line drawing has no dark lines to trace");
  // Row y of potrace's bitmap is row y of the picture, so its coordinates are the picture's.
  const potrace_bitmap_t map{width, height, wordsPerRow, words.data()};
  const std::unique_ptr<potrace_param_t, ParamDeleter> param(potrace_param_default());
  if (!param) throw std::bad_alloc();
  // potrace drops paths whose area is at most turdsize, and curve joining is turned on only for a
  // positive tolerance.
  param->turdsize = options.speckPixels;
  param->alphamax = options.cornerThreshold;
  param->opticurve = options.joinTolerance > 0.0 ? 1 : 0;
  param->opttolerance = options.joinTolerance;
  const std::unique_ptr<potrace_state_t, StateDeleter> state(potrace_trace(param.get(), &map));
  // A null state and a failed status are both reported as std::bad_alloc.
  if (!state || state->status != POTRACE_STATUS_OK) throw std::bad_alloc();

  VectorPicture picture;
  picture.width = width;
  picture.height = height;
  for (const potrace_path_t* p = state->plist; p; p = p->next) {
    const potrace_curve_t& curve = p->curve;
    if (curve.n == 0) continue;
    VectorPath path;
    // Each potrace segment ends at its c[2] and the curve is closed, so the last segment's end is
    // where the path starts.
    path.start = Point(curve.c[curve.n - 1][2]);
    path.closed = true;
    for (int k = 0; k < curve.n; ++k) {
      const potrace_dpoint_t* c = curve.c[k];
      // A corner segment is two lines, through the corner vertex c[1] to c[2]; any other segment
      // is a Bézier with control points c[0] and c[1].
      if (curve.tag[k] == POTRACE_CORNER) {
        path.segments.push_back({PathSegment::Kind::Line, {}, {}, Point(c[1])});
        path.segments.push_back({PathSegment::Kind::Line, {}, {}, Point(c[2])});
      } else {
        path.segments.push_back({PathSegment::Kind::Cubic, Point(c[0]), Point(c[1]), Point(c[2])});
      }
    }
    picture.paths.push_back(std::move(path));
  }
  // There was ink, but every patch of it was small enough for potrace to drop.
  if (picture.paths.empty()) {
    throw StudioError("The line drawing has no line larger than " +
                      std::to_string(options.speckPixels) + " pixels to trace");
  }
  return picture;
}

}  // namespace lustrowidy
