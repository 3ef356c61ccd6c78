// Inside the imaging library only: appending little-endian integers to bytes being built.
#pragma once

#include <cstdint>
#include <vector>

namespace lustrowidy::detail {

inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

}  // namespace lustrowidy::detail
