// How much of the mirror the picture covers, and the print's holes, fit against fill: for each
// mirror (its defaults unless told otherwise), the share of the part of the eye's view where the
// mirror reflects the printable area that the picture's rectangle covers, the holes (raster
// pixels the ideal print shows that the print leaves paper white) and the PSNR against the
// ideal. Usage: studio_coverage [--dpi N] [--mirror NAME] [--mode fit|fill] [--shares-only]
// [--picture WIDTHxHEIGHT | --file PATH] [--without-zone-plate]
// [--eye-distance MM] [--eye-height MM] [--diameter MM] [--height MM] [--rays N]
// [--per-pixel R: ideal rays per raster pixel of spread, default 2] [--max-rays N: at most N
// ideal rays a side per view pixel, default 1024; fewer make the ideal of a fill print, whose
// view pixels along the silhouette spread widely, take minutes instead of an hour] [--save DIR]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/test_picture.h"
#include "imaging/picture_file.h"
#include "studio/ideal_print.h"
#include "studio/print_plan.h"
#include "studio/print_renderer.h"
#include "studio/studio_scene.h"

namespace lustrowidy {
namespace {

// The share of the view where the mirror reflects the printable area (above the legend) that
// lies inside the picture's rectangle, sampled on a grid of view points `step` view pixels apart
// over three times the view each way (what the mirror shows may reach past the view).
double CoveredShare(const PrintPlan& plan, double step) {
  long shown = 0;
  long covered = 0;
  const PixelRect& rect = plan.pictureRect;
  for (double row = -plan.height + step / 2; row < 2.0 * plan.height; row += step) {
    for (double column = -plan.width + step / 2; column < 2.0 * plan.width; column += step) {
      const PrintPoint p = TraceViewPoint(plan, column, row);
      if (!p.valid || p.x < 0.0 || p.y < 0.0 || p.x >= plan.width || p.y >= plan.drawHeight) {
        continue;
      }
      ++shown;
      if (column >= rect.x && column < rect.x + rect.width && row >= rect.y &&
          row < rect.y + rect.height) {
        ++covered;
      }
    }
  }
  return shown > 0 ? static_cast<double>(covered) / static_cast<double>(shown) : 0.0;
}

int Main(int argc, char** argv) {
  double dpi = 100.0;
  int pictureWidth = 1600;
  int pictureHeight = 1200;
  int rays = 4;
  double perPixel = 2.0;
  int maxRays = 1024;
  std::string only;
  std::string onlyMode;
  bool sharesOnly = false;
  bool withoutZonePlate = false;
  for (int k = 1; k < argc; ++k) {
    if (!std::strcmp(argv[k], "--shares-only")) sharesOnly = true;
    if (!std::strcmp(argv[k], "--without-zone-plate")) withoutZonePlate = true;
  }
  std::string file;
  std::string save;
  std::optional<double> eyeDistance, eyeHeight, diameter, height;
  for (int k = 1; k + 1 < argc; ++k) {
    const char* value = argv[k + 1];
    if (!std::strcmp(argv[k], "--dpi")) dpi = std::atof(value);
    if (!std::strcmp(argv[k], "--picture"))
      std::sscanf(value, "%dx%d", &pictureWidth, &pictureHeight);
    if (!std::strcmp(argv[k], "--file")) file = value;
    if (!std::strcmp(argv[k], "--rays")) rays = std::atoi(value);
    if (!std::strcmp(argv[k], "--per-pixel")) perPixel = std::atof(value);
    if (!std::strcmp(argv[k], "--max-rays")) maxRays = std::atoi(value);
    if (!std::strcmp(argv[k], "--mirror")) only = value;
    if (!std::strcmp(argv[k], "--mode")) onlyMode = value;
    if (!std::strcmp(argv[k], "--save")) save = value;
    if (!std::strcmp(argv[k], "--eye-distance")) eyeDistance = std::atof(value);
    if (!std::strcmp(argv[k], "--eye-height")) eyeHeight = std::atof(value);
    if (!std::strcmp(argv[k], "--diameter")) diameter = std::atof(value);
    if (!std::strcmp(argv[k], "--height")) height = std::atof(value);
  }
  Bitmap picture;
  if (file.empty()) {
    picture = MakeTestPicture(pictureWidth, pictureHeight, !withoutZonePlate);
  } else {
    LoadPictureFromFile(picture, file);
  }
  std::printf("Picture %d x %d, A4 at %g dpi, no marks; ideal: >= %d x %d rays per view pixel\n",
              picture.width(), picture.height(), dpi, rays, rays);
  std::printf("%-9s %-5s %11s %10s %8s %7s %9s\n", "mirror", "mode", "picture mm", "covered %",
              "shown", "holes", "PSNR dB");
  for (const char* name : {"sphere", "cylinder", "cone-a", "cone-v"}) {
    if (!only.empty() && only != name) continue;
    for (const Fitting fitting : {Fitting::Fit, Fitting::Fill}) {
      PrintSetup setup = DefaultSetup(*StudioMirrorNamed(name));
      setup.dpi = dpi;
      setup.marks = false;
      setup.fitting = fitting;
      if (eyeDistance) setup.viewer.distanceMm = *eyeDistance;
      if (eyeHeight) setup.viewer.heightMm = *eyeHeight;
      if (diameter) setup.mirror.diameterMm = *diameter;
      if (height) setup.mirror.heightMm = *height;
      const char* mode = fitting == Fitting::Fit ? "fit" : "fill";
      if (!onlyMode.empty() && onlyMode != mode) continue;
      PrintPlan plan;
      try {
        plan = PlanPrint(setup, picture.width(), picture.height());
      } catch (const std::exception& error) {
        std::printf("%-9s %-5s refused: %s\n", name, mode, error.what());
        continue;
      }
      if (sharesOnly) {
        std::printf("%-9s %-5s %11.1f %10.1f\n", name, mode, plan.layout.pictureWidthMm,
                    100.0 * CoveredShare(plan, std::max(1.0, plan.width / 600.0)));
        continue;
      }
      BitmapSink print(plan.width, plan.height);
      RenderPrint(plan, picture, print);
      const IdealPrint ideal = RenderIdealPrint(plan, picture, rays, perPixel, maxRays);
      long shown = 0;
      long holes = 0;
      std::vector<std::pair<int, int>> holeAt;
      double squares = 0.0;
      // The error at the edge of what shows (a pixel beside one that does not) apart.
      double edgeSquares = 0.0;
      long edge = 0;
      Bitmap errors(plan.width, plan.height);
      for (int y = 0; y < plan.height; ++y) {
        for (int x = 0; x < plan.width; ++x) {
          if (!ideal.shown(x, y)) continue;
          ++shown;
          if (print.paper(x, y)) {
            ++holes;
            holeAt.push_back({x, y});
          }
          const bool atEdge = x == 0 || y == 0 || x + 1 == plan.width || y + 1 == plan.height ||
                              !ideal.shown(x - 1, y) || !ideal.shown(x + 1, y) ||
                              !ideal.shown(x, y - 1) || !ideal.shown(x, y + 1);
          edge += atEdge ? 1 : 0;
          double pixel = 0.0;
          for (int c = 0; c < 3; ++c) {
            const double d = print.bitmap().row(y)[3 * x + c] - ideal.colour(x, y, c);
            pixel += d * d;
          }
          squares += pixel;
          if (atEdge) edgeSquares += pixel;
          const int grey = 255 - std::min(255, static_cast<int>(4.0 * std::sqrt(pixel / 3.0)));
          errors.setPixel(x, y, static_cast<TColor>(grey * 0x010101));
        }
      }
      if (std::getenv("STUDIO_ERRORS")) {
        std::printf("  edge pixels %ld of %ld hold %.1f %% of the squared error\n", edge, shown,
                    squares > 0.0 ? 100.0 * edgeSquares / squares : 0.0);
      }
      const double mse = squares / (3.0 * static_cast<double>(std::max(1L, shown)));
      const double psnr = mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
      const double share = CoveredShare(plan, std::max(1.0, plan.width / 600.0));
      std::printf("%-9s %-5s %11.1f %10.1f %8ld %7ld %9.2f\n", name, mode,
                  plan.layout.pictureWidthMm, 100.0 * share, shown, holes, psnr);
      std::fflush(stdout);
      if (!save.empty()) {
        for (const auto& [x, y] : holeAt) print.bitmap().setPixel(x, y, 0x0000FF);  // red
        SavePictureToFile(print.bitmap(), save + "/" + name + "-" + mode + ".bmp");
        SavePictureToFile(errors, save + "/" + name + "-" + mode + "-error.bmp");
      }
    }
  }
  return 0;
}

}  // namespace
}  // namespace lustrowidy

int main(int argc, char** argv) {
  return lustrowidy::Main(argc, argv);
}
