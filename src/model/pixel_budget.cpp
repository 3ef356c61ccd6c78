// The pixel budget from the physical memory.
#include "model/pixel_budget.h"

#include <unistd.h>

#include "imaging/bitmap.h"

namespace lustrowidy {

std::int64_t DefaultPixelBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 4 * kMaxBitmapPixels;
  const std::uint64_t memory =
      static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  // With 16 GiB of physical memory, 17,179,869,184 / 2 / 4 gives 2,147,483,648 pixels; the
  // unsigned product keeps large memories from overflowing long.
  return static_cast<std::int64_t>(memory / 2 / kSlotBytesPerPixel);
}

}  // namespace lustrowidy
