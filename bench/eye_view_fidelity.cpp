// The preview's quality and cost: for each mirror with its default setup on A4 at 300 dpi, the
// eye's view as the print command makes it, against an exact view of many exact rays per pixel
// (PSNR over the whole view), with the processor time of each, beside 3 x 3 exact rays a pixel.
// Usage: eye_view_fidelity
// [--picture WIDTHxHEIGHT] [--size WIDTHxHEIGHT] [--rays N] [--mirror NAME] [--save FOLDER]
// [--save-picture FILE] (the synthetic photograph as a file, for timing the print command).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bench/test_picture.h"
#include "imaging/picture_file.h"
#include "studio/eye_view.h"
#include "studio/make_print.h"
#include "studio/print_copies.h"
#include "studio/print_plan.h"
#include "studio/print_renderer.h"

namespace lustrowidy {
namespace {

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

double Seconds(std::clock_t start) {
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

int Main(int argc, char** argv) {
  int pictureWidth = 4000;
  int pictureHeight = 3000;
  int width = kPreviewWidth;
  int height = kPreviewHeight;
  int rays = 8;
  std::string only;
  std::string save;
  for (int k = 1; k + 1 < argc; ++k) {
    if (!std::strcmp(argv[k], "--picture"))
      std::sscanf(argv[k + 1], "%dx%d", &pictureWidth, &pictureHeight);
    if (!std::strcmp(argv[k], "--size")) std::sscanf(argv[k + 1], "%dx%d", &width, &height);
    if (!std::strcmp(argv[k], "--rays")) rays = std::atoi(argv[k + 1]);
    if (!std::strcmp(argv[k], "--mirror")) only = argv[k + 1];
    if (!std::strcmp(argv[k], "--save")) save = argv[k + 1];
    if (!std::strcmp(argv[k], "--save-picture")) {
      SavePictureToFile(MakeTestPicture(pictureWidth, pictureHeight), argv[k + 1]);
      return 0;
    }
  }
  const Bitmap picture = MakeTestPicture(pictureWidth, pictureHeight);
  std::printf("Picture %d x %d (synthetic), A4, view %d x %d, exact: %d x %d rays a pixel\n",
              pictureWidth, pictureHeight, width, height, rays, rays);
  std::printf("%-9s %8s %8s %8s %8s %9s %9s\n", "mirror", "print s", "view s", "3x3 s", "exact s",
              "view dB", "3x3 dB");
  for (const char* name : {"sphere", "cylinder", "cone-a", "cone-v"}) {
    if (!only.empty() && only != name) continue;
    const PrintPlan plan =
        PlanPrint(DefaultSetup(*StudioMirrorNamed(name)), pictureWidth, pictureHeight);
    // The print into the copy the print command keeps for its preview.
    ScaledCopySink copy(plan.width, plan.height, CopyScale(plan.width, plan.height, 16000000));
    std::clock_t start = std::clock();
    RenderPrint(plan, picture, copy);
    const double printSeconds = Seconds(start);
    const PrintPicture print{&copy.bitmap(), static_cast<double>(copy.scale())};
    start = std::clock();
    const Bitmap view = RenderEyeView(plan, print, width, height, kPreviewRays);
    const double viewSeconds = Seconds(start);
    // The same framing traced as the preview was before the adaptive view: 3 x 3 exact rays.
    start = std::clock();
    const Bitmap nine =
        RenderEyeView(plan, print, width, height, {EyeViewMethod::kExact, 3, kPreviewRays.frame});
    const double nineSeconds = Seconds(start);
    start = std::clock();
    const Bitmap exact = RenderEyeView(plan, print, width, height,
                                       {EyeViewMethod::kExact, rays, kPreviewRays.frame});
    const double exactSeconds = Seconds(start);
    std::printf("%-9s %8.2f %8.2f %8.2f %8.2f %9.2f %9.2f\n", name, printSeconds, viewSeconds,
                nineSeconds, exactSeconds, Psnr(view, exact), Psnr(nine, exact));
    std::fflush(stdout);
    if (!save.empty()) {
      SavePictureToFile(view, save + "/view-" + name + ".png");
      SavePictureToFile(exact, save + "/exact-" + name + ".png");
      // The differences, eight times as bright.
      Bitmap difference(width, height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 3 * width; ++x) {
          const int d = std::abs(static_cast<int>(view.row(y)[x]) - exact.row(y)[x]);
          difference.row(y)[x] = static_cast<std::uint8_t>(std::min(255, 8 * d));
        }
      }
      SavePictureToFile(difference, save + "/difference-" + name + ".png");
    }
  }
  return 0;
}

}  // namespace
}  // namespace lustrowidy

int main(int argc, char** argv) {
  return lustrowidy::Main(argc, argv);
}
