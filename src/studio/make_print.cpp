// The batch print: checks, the picture, the plan, the print with a copy for the eye's view,
// then the preview and the report.
#include "studio/make_print.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "imaging/output_stage.h"
#include "imaging/picture_file.h"
#include "imaging/picture_writer.h"
#include "model/pixel_budget.h"
#include "studio/eye_view.h"
#include "studio/marks.h"
#include "studio/picture_reduction.h"
#include "studio/print_copies.h"
#include "studio/print_file.h"
#include "studio/print_outputs.h"
#include "studio/report.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// The eye's view reads a copy of the print of at most this many pixels.
constexpr std::int64_t kViewedCopyPixels = 16 * 1000 * 1000;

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

PrintPlan MakePrint(const PrintJob& job, const RenderControl& control) {
  CheckPrintFile(job.print);  // the name first, the size once it is known
  CheckNames(job);
  CheckSetup(job.setup);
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
  if (!job.pictureBitmap) {
    LoadedPicture read = ReadPictureFile(
        job.picture,
        job.maxPicturePixels > 0 ? job.maxPicturePixels : PicturePixelLimit(DefaultPixelBudget()),
        [&](int width, int height) {
          const Clock::time_point start = Clock::now();
          whole = PlanPrint(job.setup, width, height);
          const double factor = PictureReduction(*whole, control.threads);
          layoutSeconds = std::chrono::duration<double>(Clock::now() - start).count();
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
  // Every file opens (its temporary) before the print is rendered, so that a name that cannot
  // be written or a size its format refuses stops the job before the work; the stage puts them
  // all in place at the end, or none.
  OutputStage stage;
  std::unique_ptr<PrintFile> file = OpenPrintFile(job.print, plan, &stage, control.threads);
  std::unique_ptr<PictureWriter> preview;
  if (!job.preview.empty()) {
    preview =
        OpenPictureWriter(job.preview, job.previewWidth, job.previewHeight, std::nullopt, &stage);
  }
  if (!job.report.empty()) {
    WritePrintReport(plan, job.report, &stage);
    stageEnds("report");
  }
  since = Clock::now();
  if (!preview) {
    RenderPrint(plan, picture, *file, control);
    since = Clock::now();
    file->finish();
    stageEnds("encode");
  } else {
    ScaledCopySink copy(plan.width, plan.height,
                        CopyScale(plan.width, plan.height, kViewedCopyPixels));
    TeeSink both(*file, copy);
    RenderPrint(plan, picture, both, control);
    since = Clock::now();
    // The view is made before either file is completed: a failure or a stop leaves neither.
    const Bitmap view =
        RenderEyeView(plan, {&copy.bitmap(), copy.scale()}, job.previewWidth, job.previewHeight,
                      {kPreviewSamples, false}, control.threads, control.stop);
    stageEnds("preview");
    file->finish();
    stageEnds("encode");
    preview->writeRows(view.row(0), static_cast<std::size_t>(view.stride()), view.height());
    preview->finish();
    stageEnds("preview");
  }
  stage.commit();
  return plan;
}

}  // namespace lustrowidy
