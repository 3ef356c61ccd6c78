// Making a print as the batch command does: load the picture, lay out and render the print into
// its file, then the eye's view and the report beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "studio/eye_view.h"
#include "studio/print_plan.h"
#include "studio/print_renderer.h"
#include "studio/sheet_grid.h"

namespace lustrowidy {

// The eye's view as the preview file shows it by default, and how it is traced: the whole
// mirror, up to 3 x 3 samples a pixel.
inline constexpr int kPreviewWidth = 1200;
inline constexpr int kPreviewHeight = 900;
inline constexpr EyeViewRays kPreviewRays{EyeViewMethod::kAdaptive, 3, EyeViewFrame::kMirror};
inline constexpr int kMaxPreviewSide = 8000;

struct PrintJob {
  PrintSetup setup;
  std::string picture;  // the source picture's file
  // The picture itself when it is already loaded (the studio window's, so that the print is
  // what its panes showed even if the file changed since); null: read from `picture`.
  std::shared_ptr<const Bitmap> pictureBitmap;
  // The most pixels the picture read from `picture` may have, refused by the size its file
  // states before it is decoded; 0: the share of the machine's memory that the window allows a
  // picture (PicturePixelLimit(DefaultPixelBudget())).
  std::int64_t maxPicturePixels = 0;
  // Told each warning about the picture read ("photo.jpg is cut short: ..."), before the print
  // is rendered; may be empty.
  std::function<void(const std::string&)> warn;
  std::string print;    // the print's file: .pdf or a picture format
  std::string preview;  // the eye's view, a picture file; empty for none
  int previewWidth = kPreviewWidth;
  int previewHeight = kPreviewHeight;
  std::string report;  // the report (JSON); empty for none
  // The print cut into sheets of the printer's paper: `print` is then a PDF of a page a sheet
  // (the assembly page first) or a picture name NAME.EXT that gives NAME-assembly.EXT and
  // NAME-A1.EXT, ... (SheetFileNames).
  std::optional<SheetSetup> sheets;
};

// Every check (names, setup, sizes) comes before any file is written, and each file is written
// whole or not at all. Throws StudioError, ImageError or RenderCancelled. The control's
// progress covers the whole job, the print, the preview and the report: its total stays the
// same from the first call, and done reaches it only once everything is written.
// With sheets, the grid they were cut by goes to `grid` when given.
PrintPlan MakePrint(const PrintJob& job, const RenderControl& control = {},
                    SheetGrid* grid = nullptr);

}  // namespace lustrowidy
