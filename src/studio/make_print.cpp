// The batch print: checks, the picture, the plan, the print with a copy for the eye's view,
// then the preview and the report.
#include "studio/make_print.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "imaging/output_stage.h"
#include "imaging/picture_file.h"
#include "imaging/picture_writer.h"
#include "model/pixel_budget.h"
#include "studio/assembly_page.h"
#include "studio/eye_view.h"
#include "studio/marks.h"
#include "studio/picture_reduction.h"
#include "studio/print_copies.h"
#include "studio/print_file.h"
#include "studio/print_mesh.h"
#include "studio/print_outputs.h"
#include "studio/report.h"
#include "studio/sheet_print.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// The eye's view reads a copy of the print of at most this many pixels.
constexpr std::int64_t kViewedCopyPixels = 16 * 1000 * 1000;
// The assembly page draws the print from a copy of at most this many pixels.
constexpr std::int64_t kAssemblyCopyPixels = 4 * 1000 * 1000;

// The job's progress as one bar of kSteps steps: the print's rows, then the preview's rows,
// each over its share of the bar, which ends full only when the last file is written.
class JobProgress {
 public:
  static constexpr int kSteps = 1000;

  // previewShare: the part of the job's time the preview takes, 0 without one.
  JobProgress(std::function<void(int, int)> report, double previewShare)
      : report_(std::move(report)), printEnd_(static_cast<int>(kRendered * (1.0 - previewShare))) {}

  // The progress callbacks of the print's and the preview's renders.
  std::function<void(int, int)> print() { return stage(0, printEnd_); }
  std::function<void(int, int)> preview() { return stage(printEnd_, kRendered); }

  void finished() {
    if (report_) report_(kSteps, kSteps);
  }

 private:
  // The rest of the bar after the renders: the files' ends and the report.
  static constexpr int kRendered = kSteps - 10;

  std::function<void(int, int)> stage(int from, int to) {
    if (!report_) return {};
    return [this, from, to](int done, int total) {
      const int step = from + static_cast<int>(std::int64_t{to - from} * done / std::max(1, total));
      if (step > shown_) {
        shown_ = step;
        report_(step, kSteps);
      }
    };
  }

  std::function<void(int, int)> report_;
  int printEnd_;
  int shown_ = -1;
};

// The preview's share of the job's time: a pixel of it costs about kPreviewPixelCost pixels of
// the print (eye_view_fidelity on the default A4 prints: 0.15 to 0.3 s for its 1.08 million
// pixels, 0.5 to 1 s for the print's 7.3 million).
double PreviewShare(const PrintPlan& plan, const PrintJob& job) {
  if (job.preview.empty()) return 0.0;
  constexpr double kPreviewPixelCost = 2.5;
  const double print = static_cast<double>(plan.width) * plan.height;
  const double preview =
      kPreviewPixelCost * static_cast<double>(job.previewWidth) * job.previewHeight;
  return preview / (print + preview);
}

void CheckNames(const PrintJob& job) {
  if (!job.preview.empty() && !IsPictureFileName(job.preview)) {
    throw StudioError("--preview is a picture file: \"" + job.preview +
                      "\" has no picture extension");
  }
  if (!job.preview.empty() && !(job.previewWidth >= 1 && job.previewWidth <= kMaxPreviewSide &&
                                job.previewHeight >= 1 && job.previewHeight <= kMaxPreviewSide)) {
    throw StudioError("--preview-size is 1 to " + std::to_string(kMaxPreviewSide) +
                      " pixels a side, not " + std::to_string(job.previewWidth) + " x " +
                      std::to_string(job.previewHeight));
  }
  CheckDistinctFiles(job);
}

}  // namespace

PrintPlan MakePrint(const PrintJob& job, const RenderControl& control, SheetGrid* gridOut) {
  CheckPrintFile(job.print);  // the name first, the size once it is known
  CheckNames(job);
  CheckSetup(job.setup);
  if (job.sheets) CheckSheetSetup(*job.sheets);
  // The marks' lettering is made before the picture and the print take the memory: the font
  // libraries cannot fail cleanly when memory runs out.
  if (job.setup.marks) PrepareMarkLettering();
  using Clock = std::chrono::steady_clock;
  Clock::time_point since = Clock::now();
  const auto stageEnds = [&](const char* stage, double less = 0.0) {
    const Clock::time_point now = Clock::now();
    if (control.stageTime) {
      control.stageTime(stage, std::chrono::duration<double>(now - since).count() - less);
    }
    since = now;
  };
  // The layout needs only the picture's size: it is made from the file's header, and the
  // picture decoded no larger than the print needs.
  std::optional<PrintPlan> whole;
  double layoutSeconds = 0.0;
  Bitmap loaded;
  // The mesh of a picture decoded at its full size is made alongside the decoding, which runs
  // on one thread; the thread is joined (at the latest here on leaving) before `early` goes.
  std::optional<PrintPlan> earlyPlan;  // the plan the early mesh keeps reading
  std::optional<PrintMesh> early;
  std::exception_ptr earlyFailure;
  double earlySeconds = 0.0;
  std::jthread meshing;
  if (!job.pictureBitmap) {
    LoadedPicture read = ReadPictureFile(
        job.picture,
        job.maxPicturePixels > 0 ? job.maxPicturePixels : PicturePixelLimit(DefaultPixelBudget()),
        [&](int width, int height) {
          const Clock::time_point start = Clock::now();
          whole = PlanPrint(job.setup, width, height);
          const double factor = PictureReduction(*whole, control.threads);
          layoutSeconds = std::chrono::duration<double>(Clock::now() - start).count();
          if (factor == 1.0) {
            earlyPlan = *whole;
            // Without a thread to be had (no room for its stack), the mesh is made after the
            // decoding as for a reduced picture.
            try {
              meshing = std::jthread([&] {
                const Clock::time_point meshStart = Clock::now();
                try {
                  early.emplace(*earlyPlan, control.meshTolerance, control.threads, control.stop);
                } catch (...) {
                  earlyFailure = std::current_exception();
                }
                earlySeconds = std::chrono::duration<double>(Clock::now() - meshStart).count();
              });
            } catch (const std::system_error&) {
              earlyPlan.reset();
            }
          }
          return factor;
        });
    for (const std::string& warning : read.warnings) {
      if (job.warn) job.warn(warning);
    }
    loaded = std::move(read.bitmap);
  }
  const Bitmap& picture = job.pictureBitmap ? *job.pictureBitmap : loaded;
  if (picture.empty()) {
    throw StudioError("The picture \"" + job.picture + "\" has no pixels to print");
  }
  stageEnds("decode", layoutSeconds);
  if (!whole) whole = PlanPrint(job.setup, picture.width(), picture.height());
  // The layout of the whole picture, rendered from the picture as decoded.
  const PrintPlan plan =
      whole->pictureWidth == picture.width() && whole->pictureHeight == picture.height()
          ? *whole
          : ResolvePlan(whole->setup, whole->layout, whole->dpi, picture.width(), picture.height());
  if (control.stageTime) control.stageTime("layout", layoutSeconds);
  stageEnds("layout");
  // The early mesh serves when the picture came at the size it was made for.
  const PrintMesh* mesh = nullptr;
  if (meshing.joinable()) {
    meshing.join();
    if (earlyFailure) std::rethrow_exception(earlyFailure);
    if (plan.pictureWidth == whole->pictureWidth && plan.pictureHeight == whole->pictureHeight) {
      mesh = &*early;
    }
    if (control.stageTime) control.stageTime("mesh", earlySeconds);
    since = Clock::now();
  }
  // The sheets' grid from where the print carries ink, seen on a quick coarse render.
  std::optional<SheetGrid> grid;
  if (job.sheets) {
    grid = PlanSheets(plan, *job.sheets, CoarseInk(plan, picture, control));
    stageEnds("sheets");
    CheckDistinctFiles(job, SheetFileNames(job.print, *grid));
  }
  // Every file opens (its temporary) before the print is rendered, so that a name that cannot
  // be written or a size its format refuses stops the job before the work; the stage puts them
  // all in place at the end, or none.
  OutputStage stage;
  std::unique_ptr<PrintFile> file;
  std::unique_ptr<SheetSink> sheets;
  std::optional<AssemblySize> assembly;
  if (grid) {
    assembly = AssemblyPageSize(plan, *grid);
    sheets =
        std::make_unique<SheetSink>(plan, *grid, job.print, *assembly, &stage, control.threads);
  } else {
    file = OpenPrintFile(job.print, plan, &stage, control.threads);
  }
  std::unique_ptr<PictureWriter> preview;
  if (!job.preview.empty()) {
    preview =
        OpenPictureWriter(job.preview, job.previewWidth, job.previewHeight, std::nullopt, &stage);
  }
  if (!job.report.empty()) {
    WritePrintReport(plan, job.report, &stage, grid ? &*grid : nullptr, job.print);
    stageEnds("report");
  }
  JobProgress progress(control.progress, PreviewShare(plan, job));
  RenderControl printControl = control;
  printControl.progress = progress.print();
  since = Clock::now();
  // The print goes to its file or its sheets, and to the copies the eye's view and the assembly
  // page are made from.
  BandSink* sink = grid ? static_cast<BandSink*>(sheets.get()) : file.get();
  std::optional<ScaledCopySink> viewed;
  std::optional<TeeSink> withViewed;
  if (preview) {
    viewed.emplace(plan.width, plan.height, CopyScale(plan.width, plan.height, kViewedCopyPixels));
    withViewed.emplace(*sink, *viewed);
    sink = &*withViewed;
  }
  std::optional<ScaledCopySink> reduced;
  std::optional<TeeSink> withReduced;
  if (grid) {
    reduced.emplace(plan.width, plan.height,
                    CopyScale(plan.width, plan.height, kAssemblyCopyPixels));
    withReduced.emplace(*sink, *reduced);
    sink = &*withReduced;
  }
  RenderPrint(plan, picture, *sink, printControl, mesh);
  since = Clock::now();
  // The view is made before any file is completed: a failure or a stop leaves none.
  Bitmap view;
  if (preview) {
    view = RenderEyeView(plan, {&viewed->bitmap(), static_cast<double>(viewed->scale())},
                         job.previewWidth, job.previewHeight, kPreviewRays, control.threads,
                         control.stop, progress.preview());
    stageEnds("preview");
  }
  if (grid) {
    sheets->finish(AssemblyPage(plan, *grid, *assembly, reduced->bitmap(), reduced->scale()));
  } else {
    file->finish();
  }
  stageEnds("encode");
  if (preview) {
    preview->writeRows(view.row(0), static_cast<std::size_t>(view.stride()), view.height());
    preview->finish();
    stageEnds("preview");
  }
  stage.commit();
  progress.finished();  // full once every file is in place
  if (gridOut && grid) *gridOut = std::move(*grid);
  return plan;
}

}  // namespace lustrowidy
