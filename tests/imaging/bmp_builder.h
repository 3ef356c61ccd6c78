// Builds BMP files byte by byte for the tests, including malformed ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lustrowidy::testing {

struct BmpBuilder {
  std::uint32_t headerSize = 40;  // 12 writes the core header with 3-byte palette entries
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: rows top-down
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;   // blue, green, red
  std::optional<std::array<std::uint32_t, 3>> masks;  // red, green, blue
  std::vector<std::uint8_t> pixels;                   // the pixel data exactly as stored
  std::optional<std::uint32_t> dataOffset;            // default: right after the tables

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out{'B', 'M'};
    auto u16 = [&out](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    u32(0);  // file size, set below
    u32(0);
    u32(0);  // pixel data offset, set below
    if (headerSize == 12) {
      u32(12);
      u16(static_cast<std::uint16_t>(width));
      u16(static_cast<std::uint16_t>(height));
      u16(planes);
      u16(bitsPerPixel);
    } else {
      u32(headerSize);
      u32(static_cast<std::uint32_t>(width));
      u32(static_cast<std::uint32_t>(height));
      u16(planes);
      u16(bitsPerPixel);
      u32(compression);
      u32(static_cast<std::uint32_t>(pixels.size()));
      u32(2835);
      u32(2835);
      u32(colorsUsed);
      u32(0);
      if (masks) {
        for (std::uint32_t mask : *masks) u32(mask);
      }
      while (out.size() < 14 + std::size_t{headerSize}) out.push_back(0);
    }
    for (const auto& entry : palette) {
      out.insert(out.end(), entry.begin(), entry.end());
      if (headerSize != 12) out.push_back(0);
    }
    const std::uint32_t offset = dataOffset.value_or(static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), pixels.begin(), pixels.end());
    const std::uint32_t size = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) {
      out[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
      out[10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
    return out;
  }
};

}  // namespace lustrowidy::testing
