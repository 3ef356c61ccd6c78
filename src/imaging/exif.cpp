// Reading the orientation and resolution tags of an EXIF block, and writing the resolution tags.
#include "exif.h"

#include <cmath>
#include <cstring>

#include "clamped_int.h"
#include "little_endian.h"

namespace lustrowidy {
namespace {

using detail::PutU16;
using detail::PutU32;

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kXResolutionTag = 0x011A;
constexpr std::uint16_t kYResolutionTag = 0x011B;
constexpr std::uint16_t kResolutionUnitTag = 0x0128;
constexpr std::uint16_t kShortType = 3;
constexpr std::uint16_t kRationalType = 5;
constexpr std::uint16_t kUnitInch = 2;  // the default when the unit tag is missing
constexpr std::uint16_t kUnitCentimetre = 3;
// Each directory entry is a 2-byte tag, a 2-byte type, a 4-byte count and a 4-byte value or
// offset.
constexpr std::size_t kEntrySize = 12;

// Reads integers of the block's byte order; every read is checked against the block's end.
class TiffBytes {
 public:
  TiffBytes(std::span<const std::uint8_t> bytes, bool bigEndian)
      : bytes_(bytes), bigEndian_(bigEndian) {}

  bool has(std::uint64_t offset, std::uint64_t size) const {
    // Compares size with the bytes left after offset rather than adding them, so a huge offset
    // cannot wrap. With 100 bytes, offset 96 and size 8: 8 > 4, false.
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  // No bounds check here: callers check with has() first.
  std::uint16_t u16(std::uint64_t offset) const {
    const std::uint8_t* p = bytes_.data() + offset;
    return static_cast<std::uint16_t>(bigEndian_ ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
  }
  std::uint32_t u32(std::uint64_t offset) const {
    // Built from two 16-bit reads; in little-endian order the high half sits at offset + 2.
    const std::uint32_t high = u16(offset + (bigEndian_ ? 0 : 2));
    const std::uint32_t low = u16(offset + (bigEndian_ ? 2 : 0));
    return high << 16 | low;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
};

// The two 32-bit halves sit at the offset in the entry's value field, counted from the TIFF
// header's start; for example 300 over 1 gives 300. A zero denominator gives nothing.
std::optional<double> Rational(const TiffBytes& tiff, std::uint64_t entry) {
  if (tiff.u16(entry + 2) != kRationalType || tiff.u32(entry + 4) < 1) return std::nullopt;
  const std::uint64_t offset = tiff.u32(entry + 8);
  if (!tiff.has(offset, 8)) return std::nullopt;
  const std::uint32_t denominator = tiff.u32(offset + 4);
  if (denominator == 0) return std::nullopt;
  return static_cast<double>(tiff.u32(offset)) / denominator;
}

std::optional<std::uint16_t> Short(const TiffBytes& tiff, std::uint64_t entry) {
  if (tiff.u16(entry + 2) != kShortType || tiff.u32(entry + 4) < 1) return std::nullopt;
  // A short fits inside the entry, so it is read from the value field's first two bytes.
  return tiff.u16(entry + 8);
}

// A rational close to dpi: whole numbers exactly, others to a ten-thousandth of a dot.
std::pair<std::uint32_t, std::uint32_t> RationalOf(double dpi) {
  constexpr double kLargest = 4294967295.0;
  // Whole values that fit become n/1, as 72 gives 72/1.
  if (dpi == std::round(dpi) && dpi <= kLargest) return {ClampedTo<std::uint32_t>(dpi), 1};
  // Otherwise ten-thousandths: 72.5 gives 725000/10000.
  const double scaled = std::round(dpi * 10000.0);
  if (scaled <= kLargest) return {ClampedTo<std::uint32_t>(scaled), 10000};
  // A value too large even in ten-thousandths is rounded, and clamped to the 32-bit range.
  return {ClampedTo<std::uint32_t>(std::round(dpi)), 1};
}

}  // namespace

ExifFacts ReadExif(std::span<const std::uint8_t> block) {
  static constexpr std::uint8_t kPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
  if (block.size() >= sizeof kPrefix && std::memcmp(block.data(), kPrefix, sizeof kPrefix) == 0)
    block = block.subspan(sizeof kPrefix);

  ExifFacts facts;
  // The TIFF header is 8 bytes: byte order, 42, and the first directory's offset.
  if (block.size() < 8) return facts;
  const bool bigEndian = block[0] == 'M' && block[1] == 'M';
  if (!bigEndian && !(block[0] == 'I' && block[1] == 'I')) return facts;
  const TiffBytes tiff(block, bigEndian);
  if (tiff.u16(2) != 42) return facts;
  const std::uint64_t directory = tiff.u32(4);
  if (!tiff.has(directory, 2)) return facts;

  std::optional<double> x, y;
  std::uint16_t unit = kUnitInch;
  // The count comes from the file; the loop stops at the first entry that runs past the block.
  const unsigned count = tiff.u16(directory);
  for (unsigned i = 0; i < count; ++i) {
    const std::uint64_t entry = directory + 2 + kEntrySize * i;
    if (!tiff.has(entry, kEntrySize)) break;
    switch (tiff.u16(entry)) {
      case kOrientationTag:
        if (const auto value = Short(tiff, entry); value && *value >= 1 && *value <= 8)
          facts.orientation = *value;
        break;
      case kXResolutionTag:
        x = Rational(tiff, entry);
        break;
      case kYResolutionTag:
        y = Rational(tiff, entry);
        break;
      case kResolutionUnitTag:
        // An unreadable unit tag gives 0, which then keeps the resolution out.
        unit = Short(tiff, entry).value_or(0);
        break;
      default:
        break;
    }
  }
  // Both axes are needed. Centimetres are scaled to inches: 118.11 dots per centimetre gives about
  // 300 dpi.
  if (x && y && (unit == kUnitInch || unit == kUnitCentimetre)) {
    const double scale = unit == kUnitCentimetre ? 2.54 : 1.0;
    facts.resolution = ResolutionIfValid(*x * scale, *y * scale);
  }
  return facts;
}

std::vector<std::uint8_t> ExifWithResolution(const Resolution& resolution) {
  // Header, one directory of three entries and no next directory, then the two rationals.
  constexpr std::uint32_t kDirectory = 8;
  constexpr std::uint32_t kEntries = 3;
  // The directory is 2 + 3 × 12 + 4 = 42 bytes from offset 8, so the values start at 50: X at 50,
  // Y at 58, 66 bytes in all.
  constexpr std::uint32_t kValues = kDirectory + 2 + kEntries * kEntrySize + 4;
  std::vector<std::uint8_t> out = {'I', 'I', 42, 0};
  PutU32(out, kDirectory);
  PutU16(out, kEntries);
  // Each entry has a count of 1 and its value or offset written in place.
  const auto entry = [&out](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    PutU16(out, tag);
    PutU16(out, type);
    PutU32(out, 1);
    PutU32(out, value);
  };
  entry(kXResolutionTag, kRationalType, kValues);
  entry(kYResolutionTag, kRationalType, kValues + 8);
  // The unit's value, 2 for inches, is written as a 32-bit field; little-endian puts it in the
  // first two bytes, where Short reads it.
  entry(kResolutionUnitTag, kShortType, kUnitInch);
  // A next-directory offset of 0 ends the chain.
  PutU32(out, 0);
  for (const double dpi : {resolution.xDpi, resolution.yDpi}) {
    const auto [numerator, denominator] = RationalOf(dpi);
    PutU32(out, numerator);
    PutU32(out, denominator);
  }
  return out;
}

}  // namespace lustrowidy
