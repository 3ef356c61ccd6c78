// Both panes from one layout: the print pane at its own resolution, then the eye's view traced
// through the mirror to the picture.
#include "studio/live_studio.h"

#include <algorithm>

#include "studio/eye_view.h"
#include "studio/layout.h"
#include "studio/print_inverse.h"
#include "studio/print_renderer.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// View pixels between the traced rays that turn the pane's print round.
constexpr double kLiveInverseStep = 3.0;

}  // namespace

StudioPanes RenderStudioPanes(const PrintSetup& setup, const StudioPicture& picture, int printWidth,
                              int printHeight, int eyeWidth, int eyeHeight,
                              const std::stop_token& stop, int threads) {
  if (printWidth < 1 || printHeight < 1 || eyeWidth < 1 || eyeHeight < 1) {
    throw StudioError("A pane needs at least one pixel");
  }
  const Bitmap& bitmap = picture.bitmap();
  if (bitmap.empty()) throw StudioError(StudioMessage{MessageId::kNoPixels, {}});
  const PrintLayout layout =
      LayoutPrint(setup, static_cast<double>(bitmap.width()) / bitmap.height(), stop);
  if (stop.stop_requested()) throw RenderCancelled();
  // The resolution at which the printable area just fits the pane.
  const double dpi = std::min(printWidth / (layout.printableWidthMm / kMmPerInch),
                              printHeight / (layout.printableHeightMm / kMmPerInch));
  StudioPanes panes;
  panes.plan = ResolvePlan(setup, layout, dpi, bitmap.width(), bitmap.height());
  // The print's own resolution stays in the plan's setup: the legend names it, not the pane's.
  const double printDpi = setup.dpi * ScaleCorrectionFactor(setup);
  panes.plan.setup.dpi = printDpi;
  const PrintPlan& plan = panes.plan;

  // A mesh and samples fit for a preview: a quarter-pixel mesh error, four samples a pixel.
  RenderControl control;
  control.threads = threads;
  control.stop = stop;
  control.meshTolerance = 0.25;
  control.maxSamplesPerPixel = 4.0;
  // About a pane pixel between the outline's first samples, as the picture shows in the view.
  control.edgeStep =
      std::max(1.0, static_cast<double>(plan.pictureWidth) / std::max(1, plan.pictureRect.width));
  BitmapSink sink(plan.width, plan.height);  // at most the pane: the raster rounds down there
  RenderPrint(plan, picture.sampler(), sink, control);
  panes.print = std::move(sink.bitmap());
  panes.paper = sink.paperFlags();
  // The eye's view of the print to be exported: traced through the mirror with the plan at the
  // setup's resolution, to the picture itself where the mirror or the sheet shows it (the map
  // turned round on a field as fine as the pane's raster), and to the pane's raster only for
  // the rest of the sheet (its margins and marks); exact rays on the mirror's outline.
  const PrintPlan exported = ResolvePlan(setup, layout, printDpi, bitmap.width(), bitmap.height());
  const double finer = exported.dpi / plan.dpi;
  const PrintInverse inverse(exported, kLiveInverseStep * finer, finer, threads, stop);
  panes.eye = RenderEyeView(
      exported, {&panes.print, finer, &picture.sampler(), &inverse, panes.paper.data()}, eyeWidth,
      eyeHeight, {EyeViewMethod::kAdaptive, kLiveEyeRays, EyeViewFrame::kPicture}, threads, stop);
  return panes;
}

}  // namespace lustrowidy
