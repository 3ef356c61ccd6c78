// The eye's view: its framing, and its rows from exact rays or from the adaptive renderer.
#include "studio/eye_view.h"

#include <algorithm>
#include <cmath>

#include "studio/eye_sight.h"
#include "studio/eye_view_adaptive.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// The mirror framed: its outline's box takes 1 / kMirrorFrame of the view's width or height,
// the sheet round it the rest.
constexpr double kMirrorFrame = 1.4;

// `samples` x `samples` exact rays a pixel, averaged.
Bitmap RenderExactEyeView(const PrintPlan& plan, const PrintPicture& print,
                          const EyeViewFraming& framing, int width, int height, int samples,
                          int threads, const std::stop_token& stop,
                          const std::function<void(int, int)>& progress) {
  // One level suffices: exact rays read colourOf at its default level 0.
  Bitmap view(width, height);
  const EyeShader shader(plan, print, 1);
  // A sample count below 1 counts as 1; each ray weighs 1 / n² so the sum is the mean, 0.25 each
  // for n = 2.
  const int n = std::max(1, samples);
  const float weight = 1.0f / static_cast<float>(n * n);
  ForEachItem(
      height, threads,
      [&](int row) {
        // Checked once a row, so a stop takes effect within a row's work.
        if (stop.stop_requested()) throw RenderCancelled();
        std::uint8_t* out = view.row(row);
        for (int column = 0; column < width; ++column) {
          Colour sum;
          for (int t = 0; t < n; ++t) {
            // Sub-pixel offsets (t + 0.5) / n spread the rays evenly, 0.25 and 0.75 for n = 2;
            // rows grow downward, hence their subtraction from originRow.
            const double y =
                framing.centreY + (framing.originRow - (row + (t + 0.5) / n)) / framing.scale;
            for (int s = 0; s < n; ++s) {
              const double x =
                  framing.centreX + (column + (s + 0.5) / n - framing.originColumn) / framing.scale;
              const Colour c = shader.colourOf(shader.look(x, y));
              sum.blue += weight * c.blue;
              sum.green += weight * c.green;
              sum.red += weight * c.red;
            }
          }
          // Three bytes a pixel, blue, green, red.
          Store(out + 3 * column, sum);
        }
      },
      progress);
  // Checked again after the rows, so a stop during the last rows still throws instead of returning
  // a partial view.
  if (stop.stop_requested()) throw RenderCancelled();
  if (progress) progress(height, height);
  return view;
}

}  // namespace

EyeViewFraming FrameEyeView(const PrintPlan& plan, int width, int height, EyeViewFrame frame) {
  EyeViewFraming framing;
  if (frame == EyeViewFrame::kMirror) {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
    // Centres the view on the mirror's box and scales so it fills 1 / 1.4 of the tighter side:
    // width 700 and a box 2 units wide give 700 / 2.8 = 250 pixels a unit; without a box the
    // picture framing is used.
    if (MirrorBox(plan, left, bottom, right, top)) {
      framing.originColumn = width * 0.5;
      framing.originRow = height * 0.5;
      framing.centreX = (left + right) / 2.0;
      framing.centreY = (bottom + top) / 2.0;
      framing.scale = std::min(width / (kMirrorFrame * (right - left)),
                               height / (kMirrorFrame * (top - bottom)));
      return framing;
    }
  }
  // The picture's rectangle of the classic view, grown about the line of sight.
  const PixelRect& rect = plan.pictureRect;
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  // The rectangle's corners in camera space; taking 1.6 times the larger absolute extent keeps the
  // view centred on the line of sight (centreX and centreY stay 0): left -0.5 and right 0.3 give
  // halfWidth 0.8, and width 800 gives 800 / 2 / 0.8 = 500 pixels a unit.
  ViewToCamera(plan, rect.x, rect.y, left, top);
  ViewToCamera(plan, rect.x + rect.width, rect.y + rect.height, right, bottom);
  const double halfWidth = 1.6 * std::max(std::fabs(left), std::fabs(right));
  const double halfHeight = 1.6 * std::max(std::fabs(top), std::fabs(bottom));
  framing.originColumn = static_cast<double>(width / 2);
  framing.originRow = height * 0.5;
  framing.scale = std::min(width / 2.0 / halfWidth, height / 2.0 / halfHeight);
  return framing;
}

Bitmap RenderEyeView(const PrintPlan& plan, const PrintPicture& print, int width, int height,
                     EyeViewRays rays, int threads, const std::stop_token& stop,
                     const std::function<void(int, int)>& progress) {
  // Frames the view as rays.frame asks, then renders with that framing.
  return RenderEyeView(plan, print, FrameEyeView(plan, width, height, rays.frame), width, height,
                       rays, threads, stop, progress);
}

Bitmap RenderEyeView(const PrintPlan& plan, const PrintPicture& print,
                     const EyeViewFraming& framing, int width, int height, EyeViewRays rays,
                     int threads, const std::stop_token& stop,
                     const std::function<void(int, int)>& progress) {
  // Adaptive rendering passes samples on for the pixels its refinement cannot resolve; any other
  // method traces every pixel exactly.
  if (rays.method == EyeViewMethod::kAdaptive) {
    return RenderAdaptiveEyeView(plan, print, framing, width, height, rays.samples, threads, stop,
                                 progress);
  }
  return RenderExactEyeView(plan, print, framing, width, height, rays.samples, threads, stop,
                            progress);
}

}  // namespace lustrowidy
