// Colour values of the image slots: 32-bit signed integers laid out 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace lustrowidy {

using TColor = std::int32_t;

// What a pixel read outside a bitmap returns (0xFFFFFFFF). It is not white, and writing it
// back stores black, since negative values name system colours and index 255 has none.
inline constexpr TColor OutsideColor = -1;

inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x800000;

}  // namespace lustrowidy
