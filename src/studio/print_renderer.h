// Rendering a print: every raster pixel the eye sees in the mirror gets the mean of the picture
// over the part of the picture it shows; the rest stays paper white. The raster is made in
// bands of rows on every thread and handed out top band first, so memory stays a few bands
// whatever the print's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "imaging/bitmap.h"
#include "studio/print_plan.h"

namespace lustrowidy {

// Where a rendered print goes: rows of 24-bit pixels (blue, green, red), top band first.
class BandSink {
 public:
  virtual ~BandSink();
  // Rows firstRow .. firstRow + count - 1 of the raster, `stride` bytes apart.
  virtual void writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) = 0;
  // Per pixel of the same rows, 1 where nothing of the picture landed (paper), else 0; before
  // writeRows. For measuring a print against its ideal.
  virtual void writePaper(int firstRow, const std::uint8_t* paper, int count) {
    (void)firstRow;
    (void)paper;
    (void)count;
  }
};

struct RenderControl {
  int threads = 0;       // 0: PassThreadCount()
  std::stop_token stop;  // a stop request ends the render with RenderCancelled
  // Called on the calling thread after each band: rows done so far, rows in all.
  std::function<void(int done, int total)> progress;
  // Largest error of the mesh, in raster pixels.
  double meshTolerance = 0.05;
  // Picture samples per raster pixel at most where the picture is squeezed: beyond it the
  // samples spread further apart and read the picture's halved levels (a fast approximation
  // of the mean, for small previews).
  double maxSamplesPerPixel = 1e9;
  // Picture pixels between the first samples of the walk along the picture's outline, which
  // gives the pixels the outline crosses their colour; the walk refines them wherever their
  // landings lie apart. A small preview, whose pixels span many picture pixels, takes more.
  double edgeStep = 1.0;
  // Called on the calling thread with the wall-clock seconds of each stage as it ends: "mesh"
  // (the mesh and the outline's samples), "raster" (rendering the bands) and "encode" (the
  // sink's share of the calling thread while the bands are rendered); the batch print adds its
  // own stages. A stage may be reported more than once; its times add up.
  std::function<void(const char* stage, double seconds)> stageTime;
};

class PictureSampler;
class PrintMesh;

// mesh: the plan's mesh made beforehand with the control's tolerance (the batch print makes it
// while the picture is decoded), or null to make it here.
void RenderPrint(const PrintPlan& plan, const Bitmap& picture, BandSink& sink,
                 const RenderControl& control = {}, const PrintMesh* mesh = nullptr);
// The same from a sampler made once for many renders (with the levels the control needs).
void RenderPrint(const PrintPlan& plan, const PictureSampler& picture, BandSink& sink,
                 const RenderControl& control = {}, const PrintMesh* mesh = nullptr);

// A sink that keeps the whole raster, for small prints.
class BitmapSink final : public BandSink {
 public:
  BitmapSink(int width, int height);
  void writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) override;
  void writePaper(int firstRow, const std::uint8_t* paper, int count) override;
  Bitmap& bitmap() noexcept { return bitmap_; }
  // The paper flags of every pixel, row after row.
  const std::vector<std::uint8_t>& paperFlags() const noexcept { return paper_; }
  // Whether pixel (x, y) is paper: nothing of the picture landed there.
  bool paper(int x, int y) const {
    return paper_[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap_.width()) + x] != 0;
  }

 private:
  Bitmap bitmap_;
  std::vector<std::uint8_t> paper_;
};

}  // namespace lustrowidy
