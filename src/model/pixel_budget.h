// How many pixels the document's four slots may hold together, from the machine's memory.
#pragma once

#include <cstdint>

namespace lustrowidy {

// A slot's raster takes at most 4 bytes a pixel: 3 bytes of colour, and a row of w pixels is
// padded to at most 4w bytes.
inline constexpr std::int64_t kSlotBytesPerPixel = 4;

// Half of the physical memory at kSlotBytesPerPixel, so the pictures never take more than half
// of it; four slots of the raster's cap where the memory cannot be learnt. (An address-space
// limit such as ulimit -v needs no share of its own: allocations past it fail and read "Out of
// memory", while past the physical memory they would not fail but push the machine into
// swapping.)
std::int64_t DefaultPixelBudget();

// The most pixels one loaded picture may have within a budget: a quarter, since a picture the
// window opens gives its size to all four slots. The print studio holds its picture with halved
// copies and the print's bands beside it, and takes the same share.
inline std::int64_t PicturePixelLimit(std::int64_t pixelBudget) {
  return pixelBudget / 4;
}

}  // namespace lustrowidy
