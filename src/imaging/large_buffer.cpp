// The huge-page hint for large pixel buffers.
#include "large_buffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lustrowidy::detail {

void AdviseHugePages(void* data, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (size < kLargeBufferBytes) return;
  // Rounds the start up to a 2 MiB boundary: data at 1 MiB with size 4 MiB gives begin 2 MiB.
  const std::uintptr_t begin =
      (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  // Rounds the end down, here 5 MiB to 4 MiB, so only the one whole huge page inside is advised.
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
  // A buffer spanning no whole huge page leaves begin at or past end, and nothing is advised.
  if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace lustrowidy::detail
