// How many pixels the document's four slots may hold together, from the memory of the machine.
#pragma once

#include <cstdint>

namespace lustrowidy {

// A slot's raster takes at most 4 bytes a pixel: 3 bytes of colour, and a row of w pixels is
// padded to at most 4w bytes.
inline constexpr std::int64_t kSlotBytesPerPixel = 4;

// The memory this process may use: the machine's physical memory, or less where an address
// space or data size limit (ulimit -v, ulimit -d) allows less. 0 when none can be learnt.
std::uint64_t UsableMemoryBytes();

// The pixels the four slots may hold together with `memoryBytes` of memory: half of it at
// kSlotBytesPerPixel, so the pictures never take more than half of the memory. Without a
// figure for the memory (0), four slots of the raster's cap.
std::int64_t PixelBudgetFor(std::uint64_t memoryBytes);

// PixelBudgetFor(UsableMemoryBytes()).
std::int64_t DefaultPixelBudget();

}  // namespace lustrowidy
