// The live studio's two panes, for a window that re-renders them on every change of the setup:
// the print and the eye's view at a small size, fast, off the window's thread and cancellable,
// so that a newer change can drop a render gone stale.
#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include "imaging/bitmap.h"
#include "studio/picture_sampler.h"
#include "studio/print_plan.h"

namespace lustrowidy {

// A picture made ready once for many renders: its halved levels, which small panes read.
class StudioPicture {
 public:
  // The bitmap must outlive this object and stay unchanged.
  explicit StudioPicture(const Bitmap& picture) : picture_(picture), sampler_(picture, 16) {}
  const Bitmap& bitmap() const noexcept { return picture_; }
  const PictureSampler& sampler() const noexcept { return sampler_; }

 private:
  const Bitmap& picture_;
  PictureSampler sampler_;
};

// Exact rays a side for each pixel of the eye pane on the mirror's outline.
inline constexpr int kLiveEyeRays = 3;

struct StudioPanes {
  PrintPlan plan;                   // the layout at the print pane's resolution
  Bitmap print;                     // the printable area, as large as fits the print pane
  std::vector<std::uint8_t> paper;  // per pixel of `print`, 1 where nothing of the picture landed
  Bitmap eye;                       // the eye's view, the size asked for
};

// Lays the setup out for the picture and renders both panes: the print at the resolution that
// fits its printable area into printWidth x printHeight, the eye's view eyeWidth x eyeHeight
// (adaptive, reading the picture where the mirror shows it, and that print elsewhere). Threads as
// RenderControl (0: all). Throws StudioError for a setup that cannot work (the window shows its
// message) and RenderCancelled when stop is requested, at the latest one band of rows later.
StudioPanes RenderStudioPanes(const PrintSetup& setup, const StudioPicture& picture, int printWidth,
                              int printHeight, int eyeWidth, int eyeHeight,
                              const std::stop_token& stop = {}, int threads = 0);

}  // namespace lustrowidy
