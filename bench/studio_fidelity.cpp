// The print studio's fidelity table: for each mirror with its default setup, the print against
// the ideal print (many exact rays per view pixel), beside the classic forward pass plus gap
// filling of the same scene. PSNR over the raster pixels the mirror shows; holes are such pixels
// left paper white. Usage: studio_fidelity [--dpi N] [--picture WIDTHxHEIGHT] [--rays N]
// [--mirror NAME] [--save FOLDER]; with --reduced, the print from the picture shrunk as the
// print command reads it (PictureReduction, through a JPEG file of the picture) beside the print
// from the whole picture, both against the ideal of the whole picture.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/test_picture.h"
#include "imaging/picture_file.h"
#include "imaging/reduced_picture.h"
#include "model/document.h"
#include "studio/ideal_print.h"
#include "studio/picture_reduction.h"
#include "studio/picture_sampler.h"
#include "studio/print_plan.h"
#include "studio/print_renderer.h"
#include "studio/studio_scene.h"

namespace lustrowidy {
namespace {

// A print's fit against the ideal: the PSNR in dB over the raster pixels the ideal shows, how many
// of those the print left as paper, and how many the ideal shows.
struct Score {
  double psnr = 0.0;
  long holes = 0;
  long shown = 0;
};

// Walks every raster pixel the ideal shows. colourAt(x, y, c) gives channel c of the print under
// test and isHole(x, y) tells whether it stayed paper, so one routine scores both the studio print
// and the classic B2. The squared channel differences are summed over all three channels.
template <typename ColourAt, typename IsHole>
Score Compare(const IdealPrint& ideal, ColourAt colourAt, IsHole isHole) {
  Score score;
  double squares = 0.0;
  for (int y = 0; y < ideal.height; ++y) {
    for (int x = 0; x < ideal.width; ++x) {
      if (!ideal.shown(x, y)) continue;
      ++score.shown;
      if (isHole(x, y)) {
        ++score.holes;
        // With STUDIO_HOLES set, only the first 12 holes are printed with the ideal's weight
        // there; counting goes on past them.
        if (std::getenv("STUDIO_HOLES") && score.holes <= 12) {
          std::printf("  hole (%d, %d) ideal weight %.3g\n", x, y, ideal.weight(x, y));
        }
      }
      for (int c = 0; c < 3; ++c) {
        const double d = colourAt(x, y, c) - ideal.colour(x, y, c);
        squares += d * d;
      }
    }
  }
  // The mean is taken per channel, hence 3 × shown. Example: 1000 shown pixels with squares 75000
  // give mse 25 and 10·log10(65025 / 25) ≈ 34.15 dB. A perfect match, or no shown pixel at all
  // (the max with 1 keeps the division defined), scores 99 dB.
  const double mse = squares / (3.0 * std::max(1L, score.shown));
  score.psnr = mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
  return score;
}

// The classic input for the same scene: the picture scaled to the view's picture rectangle
// (each view pixel the mean of 4 x 4 bilinear samples) on a white view.
Bitmap ClassicSource(const PrintPlan& plan, const Bitmap& picture) {
  // Each view pixel inside the rectangle gets the mean of 16 bilinear samples at quarter-pixel
  // centres. Example: with rect.width 1000 and pictureWidth 4000, j = 0 and s = 0 sample picture x
  // = 0.125 × 4 = 0.5. Pixels outside the rectangle keep the bitmap's initial colour.
  const PictureSampler sampler(picture, 1);
  Bitmap view(plan.width, plan.height);
  const PixelRect& rect = plan.pictureRect;
  for (int i = 0; i < rect.height; ++i) {
    for (int j = 0; j < rect.width; ++j) {
      double sum[3] = {0, 0, 0};
      for (int t = 0; t < 4; ++t) {
        for (int s = 0; s < 4; ++s) {
          const Colour c = sampler.sample((j + (s + 0.5) / 4) * plan.pictureWidth / rect.width,
                                          (i + (t + 0.5) / 4) * plan.pictureHeight / rect.height);
          // Each of the 16 samples adds a sixteenth, so the sums end as means without a final
          // division.
          sum[0] += c.blue / 16;
          sum[1] += c.green / 16;
          sum[2] += c.red / 16;
        }
      }
      // Packs red into the low byte, green into the next and blue into bits 16 to 23.
      const TColor colour = static_cast<TColor>(std::lround(sum[2])) |
                            static_cast<TColor>(std::lround(sum[1])) << 8 |
                            static_cast<TColor>(std::lround(sum[0])) << 16;
      view.setPixel(rect.x + j, rect.y + i, colour);
    }
  }
  return view;
}

// Wall time of one render into `sink`, on the steady clock so clock adjustments don't skew it.
double RenderSeconds(const PrintPlan& plan, const Bitmap& picture, BitmapSink& sink) {
  const auto start = std::chrono::steady_clock::now();
  RenderPrint(plan, picture, sink);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The picture through a JPEG file, whole and shrunk as the print command reads it.
int ReducedTable(int pictureWidth, int pictureHeight, double dpi, int rays,
                 const std::string& only) {
  // The process id in the name keeps simultaneous runs from sharing one file.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("studio-fidelity-" + std::to_string(::getpid()) + ".jpg"))
                               .string();
  // The picture is saved and read back. The whole print, the ideal and every shrunk print all
  // start from the same decoded JPEG, so the table's change column measures the shrinking alone.
  SavePictureToFile(MakeTestPicture(pictureWidth, pictureHeight), file);
  Bitmap picture;
  LoadPictureFromFile(picture, file);
  std::printf("Picture %d x %d (synthetic, JPEG), A4 at %g dpi, ideal: >= %d x %d exact rays\n",
              pictureWidth, pictureHeight, dpi, rays, rays);
  std::printf("%-9s %8s %11s %9s %9s %9s %9s %9s\n", "mirror", "factor", "decoded", "whole dB",
              "shrunk dB", "change", "whole s", "shrunk s");
  for (const char* name : {"sphere", "cylinder", "cone-a", "cone-v"}) {
    if (!only.empty() && only != name) continue;
    PrintSetup setup = DefaultSetup(*StudioMirrorNamed(name));
    setup.dpi = dpi;
    const PrintPlan plan = PlanPrint(setup, pictureWidth, pictureHeight);
    // The chosen factor, and those listed in STUDIO_REDUCTIONS ("2,4,8") for comparison.
    std::vector<double> factors = {PictureReduction(plan)};
    if (const char* listed = std::getenv("STUDIO_REDUCTIONS")) {
      // Reads numbers separated by commas; "2,4,8" adds 2, 4 and 8. The loop stops at the end of
      // the text or when strtod reads nothing.
      for (const char* at = listed; *at != '\0';) {
        char* end = nullptr;
        factors.push_back(std::strtod(at, &end));
        at = *end == ',' ? end + 1 : end;
        if (end == at && *end != '\0') break;
      }
    }
    BitmapSink whole(plan.width, plan.height);
    const double wholeSeconds = RenderSeconds(plan, picture, whole);
    // The ideal and the whole print are computed once per mirror and reused for every factor.
    const IdealPrint ideal = RenderIdealPrint(plan, picture, rays, 6.0);
    const auto score = [&](BitmapSink& sink) {
      return Compare(
          ideal,
          [&](int x, int y, int c) { return static_cast<double>(sink.bitmap().row(y)[3 * x + c]); },
          [&](int x, int y) { return sink.paper(x, y); });
    };
    const Score a = score(whole);
    for (const double factor : factors) {
      // The callback ignores the picture's size and always answers `factor`, so each listed factor
      // is applied as given.
      const Bitmap shrunk =
          LoadReducedPicture(file, kMaxBitmapPixels, [&](int, int) { return factor; });
      // Keeps the whole print's setup, layout and dpi with only the picture size changed. The
      // shrunk print comes out on the same plan.width × plan.height raster and is scored pixel by
      // pixel against the same ideal.
      const PrintPlan shrunkPlan =
          ResolvePlan(plan.setup, plan.layout, plan.dpi, shrunk.width(), shrunk.height());
      BitmapSink reduced(plan.width, plan.height);
      const double shrunkSeconds = RenderSeconds(shrunkPlan, shrunk, reduced);
      const Score b = score(reduced);
      // The change column is shrunk minus whole: a negative value means shrinking lost fidelity.
      std::printf("%-9s %8.2f %5dx%-5d %9.2f %9.2f %+9.2f %9.3f %9.3f\n", name, factor,
                  shrunk.width(), shrunk.height(), a.psnr, b.psnr, b.psnr - a.psnr, wholeSeconds,
                  shrunkSeconds);
    }
    std::fflush(stdout);
  }
  std::filesystem::remove(file);
  return 0;
}

// Flags without a value are found anywhere on the line. Flags with a value read the argument after
// them, so one given last has no value and is ignored. Unknown arguments are skipped.
int Main(int argc, char** argv) {
  double dpi = 300.0;
  int pictureWidth = 4000;
  int pictureHeight = 3000;
  int rays = 8;
  std::string only;
  std::string save;
  bool timeOnly = false;
  bool reduced = false;
  for (int k = 1; k < argc; ++k) {
    if (!std::strcmp(argv[k], "--time-only")) timeOnly = true;
    if (!std::strcmp(argv[k], "--reduced")) reduced = true;
  }
  for (int k = 1; k + 1 < argc; ++k) {
    if (!std::strcmp(argv[k], "--dpi")) dpi = std::atof(argv[k + 1]);
    if (!std::strcmp(argv[k], "--picture"))
      std::sscanf(argv[k + 1], "%dx%d", &pictureWidth, &pictureHeight);
    if (!std::strcmp(argv[k], "--rays")) rays = std::atoi(argv[k + 1]);
    if (!std::strcmp(argv[k], "--mirror")) only = argv[k + 1];
    if (!std::strcmp(argv[k], "--save")) save = argv[k + 1];
  }
  // --reduced runs its own table and ignores --save and --time-only.
  if (reduced) return ReducedTable(pictureWidth, pictureHeight, dpi, rays, only);
  const Bitmap picture = MakeTestPicture(pictureWidth, pictureHeight);
  std::printf(
      "Picture %d x %d (synthetic), A4 at %g dpi, ideal: >= %d x %d exact rays per view pixel\n",
      pictureWidth, pictureHeight, dpi, rays, rays);
  std::printf("%-9s %-11s %9s %7s %9s %9s %7s %8s\n", "mirror", "raster", "studio dB", "holes",
              "render s", "classic dB", "holes", "shown");
  for (const char* name : {"sphere", "cylinder", "cone-a", "cone-v"}) {
    if (!only.empty() && only != name) continue;
    PrintSetup setup = DefaultSetup(*StudioMirrorNamed(name));
    setup.dpi = dpi;
    const PrintPlan plan = PlanPrint(setup, pictureWidth, pictureHeight);
    BitmapSink ours(plan.width, plan.height);
    const auto start = std::chrono::steady_clock::now();
    // std::clock counts processor time, which can exceed the wall time when the render uses
    // several threads. The --time-only line prints both.
    const std::clock_t cpuStart = std::clock();
    RenderControl control;
    // STUDIO_MAX_SAMPLES caps the render's samples per pixel, to trade fidelity for speed.
    if (const char* most = std::getenv("STUDIO_MAX_SAMPLES"))
      control.maxSamplesPerPixel = std::atof(most);
    RenderPrint(plan, picture, ours, control);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // --time-only skips the ideal and the classic pass, which cost far more than the render.
    if (timeOnly) {
      std::printf("%-9s %5dx%-5d render %.3f s, processor time %.3f s\n", name, plan.width,
                  plan.height, seconds, double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
      continue;
    }
    const IdealPrint ideal = RenderIdealPrint(plan, picture, rays, 6.0);
    const Score studio = Compare(
        ideal,
        [&](int x, int y, int c) { return static_cast<double>(ours.bitmap().row(y)[3 * x + c]); },
        [&](int x, int y) { return ours.paper(x, y); });

    // The classic pass takes its input through the document: the scaled picture becomes A1, and
    // the plan's scene texts and the matching mirror selection are set. A forward pass and gap
    // filling then run, and the result is read from slot B2.
    Document document;
    const std::string source =
        (std::filesystem::temp_directory_path() / "studio-fidelity-a1.bmp").string();
    SavePictureToFile(ClassicSource(plan, picture), source);
    document.OpenA1(source);
    // The file can be removed right away because OpenA1 has already read it.
    std::filesystem::remove(source);
    document.texts() = plan.texts;
    document.mirrorSelection() = ClassicSelectionOf(setup.mirror.kind);
    PassObserver quiet;
    document.Forward(quiet);
    document.Fill(quiet);
    const Bitmap& b2 = document.slotB2().bitmap;
    const Score classic = Compare(
        ideal, [&](int x, int y, int c) { return static_cast<double>(b2.row(y)[3 * x + c]); },
        [&](int x, int y) { return b2.pixel(x, y) == clWhite; });
    std::printf("%-9s %5dx%-5d %9.2f %7ld %9.2f %9.2f %7ld %8ld\n", name, plan.width, plan.height,
                studio.psnr, studio.holes, seconds, classic.psnr, classic.holes, studio.shown);
    std::fflush(stdout);
    if (!save.empty()) {
      SavePictureToFile(ours.bitmap(), save + "/studio-" + name + ".bmp");
      SavePictureToFile(b2, save + "/classic-" + name + ".bmp");
      // Only shown pixels get the ideal's rounded colour; the rest keep the bitmap's initial
      // colour.
      Bitmap reference(plan.width, plan.height);
      for (int y = 0; y < plan.height; ++y) {
        for (int x = 0; x < plan.width; ++x) {
          if (!ideal.shown(x, y)) continue;
          for (int c = 0; c < 3; ++c) {
            reference.row(y)[3 * x + c] =
                static_cast<std::uint8_t>(std::lround(ideal.colour(x, y, c)));
          }
        }
      }
      SavePictureToFile(reference, save + "/ideal-" + name + ".bmp");
    }
  }
  return 0;
}

}  // namespace
}  // namespace lustrowidy

int main(int argc, char** argv) {
  return lustrowidy::Main(argc, argv);
}
