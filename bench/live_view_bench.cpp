// The studio window's eye's view against the exact view: for each mirror with its default setup
// and a 4000 x 3000 picture, the live eye's view (as the window gets it, at the eye pane's size
// in the window of its default size) against a view of the same framing from 8 x 8 exact rays a
// pixel. Counters (PSNR over the whole view, dB): psnr_db against rays that read the picture
// through the exact map of the print at 300 dpi; psnr_print_db against rays that read that print
// as rendered (its own errors included); psnr_raster_db, the view traced as before, one ray a pixel
// onto the pane's raster, against the same exact view. The time is that of the live panes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/test_picture.h"
#include "imaging/picture_file.h"
#include "studio/eye_view.h"
#include "studio/live_studio.h"
#include "studio/print_inverse.h"
#include "studio/print_plan.h"
#include "studio/print_renderer.h"

namespace lustrowidy {
namespace {

// The panes' rooms in the studio window of its default size (1180 x 680).
constexpr int kEyeWidth = 402;
constexpr int kEyeHeight = 610;
constexpr int kPrintSide = 560;
constexpr int kExactRays = 8;

// The smoke run's coarse references: fewer rays, a coarser inverse.
bool Smoke() {
  return std::getenv("LIVE_VIEW_SMOKE") != nullptr;
}

const Bitmap& Picture() {
  static const Bitmap picture = MakeTestPicture(4000, 3000);
  return picture;
}

double Psnr(const Bitmap& a, const Bitmap& b) {
  double squares = 0.0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < 3 * a.width(); ++x) {
      const double d = static_cast<double>(a.row(y)[x]) - b.row(y)[x];
      squares += d * d;
    }
  }
  const double mse = squares / (3.0 * a.width() * a.height());
  return mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

void BM_LiveEyeViewFidelity(benchmark::State& state) {
  const auto kind = static_cast<StudioMirror>(state.range(0));
  const PrintSetup setup = DefaultSetup(kind);
  const StudioPicture picture(Picture());
  StudioPanes panes;
  for (auto _ : state) {
    panes = RenderStudioPanes(setup, picture, kPrintSide, kPrintSide, kEyeWidth, kEyeHeight);
  }
  // The print to be exported (300 dpi), which the live view shows, and its framing.
  const PrintPlan full =
      ResolvePlan(setup, panes.plan.layout, setup.dpi, Picture().width(), Picture().height());
  const EyeViewFraming framing = FrameEyeView(full, kEyeWidth, kEyeHeight, EyeViewFrame::kPicture);
  const EyeViewRays exactRays{EyeViewMethod::kExact, Smoke() ? 1 : kExactRays,
                              EyeViewFrame::kPicture};
  BitmapSink print(full.width, full.height);
  RenderPrint(full, picture.sampler(), print);
  // The exact view: many exact rays a pixel, each reading the picture through the print's map
  // (turned round finely for the sheet seen directly), the rest of the sheet from the print.
  const PrintInverse inverse(full, Smoke() ? 8.0 : 1.0, Smoke() ? 8.0 : 2.0);
  const Bitmap exact = RenderEyeView(
      full, {&print.bitmap(), 1, &picture.sampler(), &inverse, print.paperFlags().data()}, framing,
      kEyeWidth, kEyeHeight, exactRays);
  state.counters["psnr_db"] = Psnr(panes.eye, exact);
  // The same rays reading the print everywhere: what the print as rendered shows, its own
  // errors included.
  const Bitmap printed =
      RenderEyeView(full, {&print.bitmap(), 1}, framing, kEyeWidth, kEyeHeight, exactRays);
  state.counters["psnr_print_db"] = Psnr(panes.eye, printed);
  // As the window traced the view before: one ray a pixel onto the pane's raster.
  const EyeViewFraming paneFraming =
      FrameEyeView(panes.plan, kEyeWidth, kEyeHeight, EyeViewFrame::kPicture);
  const Bitmap before = RenderEyeView(panes.plan, {&panes.print, 1}, paneFraming, kEyeWidth,
                                      kEyeHeight, {EyeViewMethod::kExact, 1, exactRays.frame});
  state.counters["psnr_raster_db"] = Psnr(before, exact);
  if (const char* folder = std::getenv("LIVE_VIEW_SAVE")) {
    const std::string name = std::string(folder) + "/" + StudioMirrorName(kind);
    SavePictureToFile(panes.eye, name + "-live.png");
    SavePictureToFile(exact, name + "-exact.png");
    SavePictureToFile(printed, name + "-printed.png");
    SavePictureToFile(before, name + "-raster.png");
  }
  state.SetLabel(StudioMirrorName(kind));
}
BENCHMARK(BM_LiveEyeViewFidelity)
    ->DenseRange(0, 3)
    ->ArgName("mirror")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lustrowidy
