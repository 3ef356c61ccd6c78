// The pixel budget from the physical memory and the process's limits.
#include "model/pixel_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "imaging/bitmap.h"

namespace lustrowidy {

std::uint64_t UsableMemoryBytes() {
  std::uint64_t usable = 0;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    usable = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  }
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      const auto bytes = static_cast<std::uint64_t>(limit.rlim_cur);
      usable = usable == 0 ? bytes : std::min(usable, bytes);
    }
  }
  return usable;
}

std::int64_t PixelBudgetFor(std::uint64_t memoryBytes) {
  if (memoryBytes == 0) return 4 * kMaxBitmapPixels;
  return static_cast<std::int64_t>(memoryBytes / 2 / kSlotBytesPerPixel);
}

std::int64_t DefaultPixelBudget() {
  return PixelBudgetFor(UsableMemoryBytes());
}

}  // namespace lustrowidy
