// The eye's view of the mirror standing on the print: rays from the eye that meet the mirror are
// reflected and show the print where they land; the others show the sheet itself, the mirror's
// top, the table or the room. It is what the viewer will see, made from the print's pixels.
#pragma once

#include <stop_token>

#include "imaging/bitmap.h"
#include "studio/print_plan.h"

namespace lustrowidy {

// The print as the view reads it: a copy of the raster, each of its pixels `scale` raster
// pixels wide.
struct PrintPicture {
  const Bitmap* pixels = nullptr;
  int scale = 1;
};

// A width x height view from the eye towards the mirror, framing it. Rows on `threads` threads
// (0: all); a stop request throws RenderCancelled.
struct EyeViewRays {
  int samples = 1;     // rays per pixel side, averaged (anti-aliasing)
  bool quick = false;  // one ray for every other pixel across and down, the pixels between
                       // interpolated where their neighbours see one surface smoothly
};
Bitmap RenderEyeView(const PrintPlan& plan, const PrintPicture& print, int width, int height,
                     EyeViewRays rays, int threads = 0, const std::stop_token& stop = {});

}  // namespace lustrowidy
