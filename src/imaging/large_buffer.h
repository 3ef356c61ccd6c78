// Inside the imaging library only: a hint that a large pixel buffer be backed by huge pages.
#pragma once

#include <cstddef>

namespace lustrowidy::detail {

// Buffers from this size on are worth the hint: a 4000 x 3000 picture otherwise takes about
// nine thousand page faults on first touch, which costs more than copying its bytes.
inline constexpr std::size_t kLargeBufferBytes = std::size_t{4} << 20;

// Asks the system to back the whole 2 MiB pages inside [data, data + size) with huge pages.
// Only a hint: does nothing where unsupported, never fails.
void AdviseHugePages(void* data, std::size_t size) noexcept;

}  // namespace lustrowidy::detail
