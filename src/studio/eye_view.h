// The eye's view of the mirror standing on the print: rays from the eye that meet the mirror are
// reflected and show the print where they land; the others show the sheet itself, the mirror's
// top, the table or the room. It is what the viewer will see, made from the print's pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>

#include "imaging/bitmap.h"
#include "studio/print_plan.h"

namespace lustrowidy {

class PictureSampler;
class PrintInverse;

// The print as the view reads it: a copy of the raster, each of its pixels `scale` raster
// pixels wide (the copy may be of the same layout at another resolution); and, when set, the
// picture the print is made from, which rays that the mirror reflects into the picture's rectangle
// read straight, through the print's own mapping (a view as sharp as the print at any resolution,
// where the copy would blur it). With `inverse` too, the rays that see the printed picture directly
// on the sheet read it straight as well. With `paper` (one flag per pixel of `pixels`, set where
// nothing of the picture landed), the sheet beside the picture shows the copy's paper pixels (and
// marks) only, white where the copy's pixels took some of the picture: the picture's edge as sharp
// as the map puts it.
struct PrintPicture {
  const Bitmap* pixels = nullptr;
  double scale = 1.0;
  const PictureSampler* picture = nullptr;
  const PrintInverse* inverse = nullptr;
  const std::uint8_t* paper = nullptr;
};

// How the view is traced.
enum class EyeViewMethod {
  // `samples` x `samples` exact rays per pixel, averaged.
  kExact,
  // Exact rays on a coarse grid, refined wherever the landings between them are not close to
  // the grid's interpolation; each pixel of a smooth cell averages up to 16 interpolated
  // landings spread over its footprint, read from a halved copy of the print (or of the
  // picture) where they lie far apart; the pixels the refinement could not resolve (the
  // mirror's outline) take `samples` x `samples` exact rays.
  kAdaptive,
};

// What the view frames.
enum class EyeViewFrame {
  // The picture's rectangle of the classic view, grown 1.6 times about the line of sight.
  kPicture,
  // The whole mirror with some of the sheet round it, so that the picture's size in the mirror
  // shows.
  kMirror,
};

struct EyeViewRays {
  EyeViewMethod method = EyeViewMethod::kExact;
  int samples = 1;
  EyeViewFrame frame = EyeViewFrame::kPicture;
};

// Where a width x height view looks: the view position (column, row) (pixel (c, r) spans
// [c, c+1) x [r, r+1)) is the camera-space point (centreX + (column - originColumn) / scale,
// centreY + (originRow - row) / scale) at depth 3.
struct EyeViewFraming {
  double originColumn = 0.0;
  double originRow = 0.0;
  double centreX = 0.0;
  double centreY = 0.0;
  double scale = 1.0;  // view pixels per camera-space unit
};
EyeViewFraming FrameEyeView(const PrintPlan& plan, int width, int height, EyeViewFrame frame);

// The view, framed as `rays.frame` says, rows on `threads` threads (0: all); a stop request throws
// RenderCancelled. `progress`, when set, is called on the calling thread with the rows done so far
// and the rows in all, the last time with both equal.
Bitmap RenderEyeView(const PrintPlan& plan, const PrintPicture& print, int width, int height,
                     EyeViewRays rays, int threads = 0, const std::stop_token& stop = {},
                     const std::function<void(int done, int total)>& progress = {});
// The same with a framing of the caller's (a view to compare with another of the same framing).
Bitmap RenderEyeView(const PrintPlan& plan, const PrintPicture& print,
                     const EyeViewFraming& framing, int width, int height, EyeViewRays rays,
                     int threads = 0, const std::stop_token& stop = {},
                     const std::function<void(int done, int total)>& progress = {});

}  // namespace lustrowidy
