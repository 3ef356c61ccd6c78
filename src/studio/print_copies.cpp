// The scaled copy: raster rows are added up into the current row of blocks, which is written
// out once scale rows (or the last row) are in.
#include "studio/print_copies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/clamped_int.h"

namespace lustrowidy {

// Copy sizes round up. A raster 1000 wide at scale 3 gives 334 columns, the last covering one
// raster column. `sums_` holds one row of block sums, three channels per block.
ScaledCopySink::ScaledCopySink(int rasterWidth, int rasterHeight, int scale)
    : scale_(std::max(1, scale)),
      rasterWidth_(rasterWidth),
      rasterHeight_(rasterHeight),
      bitmap_((rasterWidth + scale_ - 1) / scale_, (rasterHeight + scale_ - 1) / scale_),
      sums_(3 * static_cast<std::size_t>(bitmap_.width()), 0) {}

void ScaledCopySink::writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride,
                               int count) {
  // The bitmap here has the raster's size, so each raster row is copied to the same row index.
  if (scale_ == 1) {  // each pixel its own block: the rows as they are
    for (int k = 0; k < count; ++k) {
      std::memcpy(bitmap_.row(firstRow + k), rows + stride * static_cast<std::size_t>(k),
                  3 * static_cast<std::size_t>(rasterWidth_));
    }
    return;
  }
  for (int k = 0; k < count; ++k) {
    const std::uint8_t* row = rows + stride * static_cast<std::size_t>(k);
    for (int x = 0; x < rasterWidth_; ++x) {
      // Raster column x adds into block column x / scale.
      std::uint32_t* sum = &sums_[3 * static_cast<std::size_t>(x / scale_)];
      sum[0] += row[3 * x];
      sum[1] += row[3 * x + 1];
      sum[2] += row[3 * x + 2];
    }
    ++rowsIn_;
    // Flushing on the raster's last row writes a short bottom block. The copy's row comes from the
    // count of flushes, not from firstRow, so rows are taken in order from the top.
    if (rowsIn_ == scale_ || firstRow + k == rasterHeight_ - 1) flush();
  }
}

void ScaledCopySink::flush() {
  std::uint8_t* out = bitmap_.row(nextRow_);
  for (int x = 0; x < bitmap_.width(); ++x) {
    // A right-edge block can be narrower: width 1000 at scale 3 gives min(3, 1000 - 999) = 1
    // column at x = 333.
    const int columns = std::min(scale_, rasterWidth_ - x * scale_);
    const std::uint32_t count = static_cast<std::uint32_t>(columns * rowsIn_);
    for (int c = 0; c < 3; ++c) {
      std::uint32_t& sum = sums_[3 * static_cast<std::size_t>(x) + c];
      out[3 * x + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
      sum = 0;
    }
  }
  rowsIn_ = 0;
  ++nextRow_;
}

// Block area is the ceiling of the root of the size ratio. For 6000 x 4000 under 1,000,000 pixels,
// the ratio is 24, the root 4.9 gives 5, and the copy is 1200 x 800.
int CopyScale(int rasterWidth, int rasterHeight, std::int64_t pixels) {
  const double ratio =
      static_cast<double>(rasterWidth) * rasterHeight / static_cast<double>(pixels);
  return std::max(1, ClampedTo(std::ceil(std::sqrt(ratio))));
}

}  // namespace lustrowidy
