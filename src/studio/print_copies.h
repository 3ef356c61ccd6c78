// Sinks that pass a print on while it is rendered: to two sinks at once, and into a copy scaled
// down by a whole factor (for the eye's view of a print too large to keep).
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "studio/print_renderer.h"

namespace lustrowidy {

class TeeSink final : public BandSink {
 public:
  TeeSink(BandSink& first, BandSink& second) : first_(first), second_(second) {}
  void writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) override {
    first_.writeRows(firstRow, rows, stride, count);
    second_.writeRows(firstRow, rows, stride, count);
  }
  void writePaper(int firstRow, const std::uint8_t* paper, int count) override {
    first_.writePaper(firstRow, paper, count);
    second_.writePaper(firstRow, paper, count);
  }

 private:
  BandSink& first_;
  BandSink& second_;
};

// Each pixel of the copy is the mean of a scale x scale block of the raster (smaller blocks at
// the right and bottom edges).
class ScaledCopySink final : public BandSink {
 public:
  ScaledCopySink(int rasterWidth, int rasterHeight, int scale);
  void writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) override;

  const Bitmap& bitmap() const noexcept { return bitmap_; }
  int scale() const noexcept { return scale_; }

 private:
  void flush();

  int scale_;
  int rasterWidth_;
  int rasterHeight_;
  Bitmap bitmap_;
  std::vector<std::uint32_t> sums_;
  int rowsIn_ = 0;
  int nextRow_ = 0;
};

// The smallest scale that keeps a copy of the raster under `pixels` pixels.
int CopyScale(int rasterWidth, int rasterHeight, std::int64_t pixels);

}  // namespace lustrowidy
