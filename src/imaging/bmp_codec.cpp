// The Windows BMP reader and writer. The reader trusts nothing in a file: every offset, size,
// colour index and run is checked against the real number of bytes and the row it lands in.
#include "bmp_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "bitmap_access.h"
#include "file_access.h"
#include "image_error.h"
#include "large_buffer.h"
#include "little_endian.h"

namespace lustrowidy {
namespace {

using detail::PutU16;
using detail::PutU32;

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// The bit-field masks sit right after a 40-byte header, or inside the longer headers at the
// same place.
constexpr std::uint64_t kMasksOffset = kFileHeaderSize + kInfoHeaderSize;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

[[noreturn]] void Fail(const char* message) {
  throw ImageError(message);
}

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// One colour as stored in a row of the raster.
struct Bgr {
  std::uint8_t b = 0, g = 0, r = 0;
};

void Put(std::uint8_t* dst, Bgr c) {
  dst[0] = c.b;
  dst[1] = c.g;
  dst[2] = c.r;
}

// A channel of a bit-field pixel. Channels narrower than 8 bits are widened by repeating their
// bits from the top (5 bits abcde give abcdeabc), so full scale stays full scale; wider
// channels keep their top 8 bits.
class Channel {
 public:
  explicit Channel(std::uint32_t mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    const std::uint32_t field = mask >> shift_;
    if ((field & (field + 1)) != 0) Fail(kBitmapNotValidMessage);  // not one run of bits
    mask_ = mask;
    bits_ = std::bit_width(field);
  }

  std::uint8_t operator()(std::uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return static_cast<std::uint8_t>(value >> (bits_ - 8));
    std::uint32_t wide = 0;
    int filled = 0;
    for (; filled < 8; filled += bits_) wide = wide << bits_ | value;
    return static_cast<std::uint8_t>(wide >> (filled - 8));
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
};

PixelFormat FormatOf(unsigned bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
      return PixelFormat::pf1bit;
    case 4:
      return PixelFormat::pf4bit;
    case 8:
      return PixelFormat::pf8bit;
    case 16:
      return PixelFormat::pf16bit;
    case 24:
      return PixelFormat::pf24bit;
    default:
      return PixelFormat::pf32bit;
  }
}

// What the headers say, after every check that needs no pixel data.
struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always >= 0; topDown tells the row order
  bool topDown = false;
  unsigned bitsPerPixel = 0;
  std::uint32_t compression = kRgb;
  std::uint64_t dataOffset = 0;
  std::array<Bgr, 256> palette{};        // entries past the file's table stay black
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  std::optional<Resolution> resolution;  // from the pixels-per-metre fields, when both are set
};

// Reads the headers of a file of `size` bytes whose first bytes are `head`: the whole file, or
// at least its first 66 bytes (the longest fixed part: file header, information header, masks).
// The colour table may lie past a shorter head: then there is no layout yet (nullopt).
std::optional<Layout> ReadHeaders(std::span<const std::uint8_t> head, std::uint64_t size,
                                  std::int64_t maxPixels) {
  const std::uint8_t* bytes = head.data();
  if (size < kFileHeaderSize) Fail(kStreamReadErrorMessage);
  if (bytes[0] != 'B' || bytes[1] != 'M') Fail(kBitmapNotValidMessage);
  const std::uint64_t declaredOffset = U32(bytes + 10);

  if (size < kFileHeaderSize + 4) Fail(kStreamReadErrorMessage);
  const std::uint32_t headerSize = U32(bytes + kFileHeaderSize);
  const bool core = headerSize == kCoreHeaderSize;
  if (!core && headerSize < kInfoHeaderSize) Fail(kBitmapNotValidMessage);
  const std::uint64_t headerEnd = kFileHeaderSize + headerSize;
  if (headerEnd > size) Fail(kStreamReadErrorMessage);

  Layout layout;
  const std::uint8_t* header = bytes + kFileHeaderSize;
  unsigned planes = 0;
  std::uint32_t colorsUsed = 0;
  if (core) {
    layout.width = U16(header + 4);
    layout.height = U16(header + 6);
    planes = U16(header + 8);
    layout.bitsPerPixel = U16(header + 10);
  } else {
    layout.width = static_cast<std::int32_t>(U32(header + 4));
    layout.height = static_cast<std::int32_t>(U32(header + 8));
    planes = U16(header + 12);
    layout.bitsPerPixel = U16(header + 14);
    layout.compression = U32(header + 16);
    colorsUsed = U32(header + 32);
    const std::uint32_t xPerMetre = U32(header + 24), yPerMetre = U32(header + 28);
    if (xPerMetre != 0 && yPerMetre != 0) {
      layout.resolution =
          ResolutionIfValid(DpiFromPixelsPerMetre(xPerMetre), DpiFromPixelsPerMetre(yPerMetre));
    }
  }
  if (planes != 1) Fail(kBitmapNotValidMessage);
  if (layout.height < 0) {
    layout.topDown = true;
    layout.height = -layout.height;
  }
  if (layout.width < 0 || layout.height > INT32_MAX) Fail(kBitmapNotValidMessage);

  const unsigned bpp = layout.bitsPerPixel;
  bool depthFits = false;
  switch (layout.compression) {
    case kRgb:
      depthFits = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
      break;
    case kRle8:
      depthFits = bpp == 8;
      break;
    case kRle4:
      depthFits = bpp == 4;
      break;
    case kBitFields:
      depthFits = bpp == 16 || bpp == 32;
      break;
    default:
      break;
  }
  if (!depthFits) Fail(kBitmapNotValidMessage);
  // Run-length data is laid out bottom-up only.
  if (layout.topDown && (layout.compression == kRle8 || layout.compression == kRle4)) {
    Fail(kBitmapNotValidMessage);
  }
  if (layout.width * layout.height > maxPixels) {
    throw PictureSizeError(layout.width, layout.height, maxPixels);
  }

  std::uint64_t tablesEnd = headerEnd;
  if (layout.compression == kBitFields) {
    if (kMasksOffset + 12 > size) Fail(kStreamReadErrorMessage);
    for (int i = 0; i < 3; ++i) layout.masks[i] = U32(bytes + kMasksOffset + 4 * i);
    tablesEnd = std::max(tablesEnd, kMasksOffset + 12);
  } else if (bpp == 16) {
    layout.masks = {0x7C00, 0x03E0, 0x001F};
  } else if (bpp == 32) {
    layout.masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }

  if (bpp <= 8) {
    const std::uint64_t entrySize = core ? 3 : 4;
    const std::uint64_t fullCount = std::uint64_t{1} << bpp;
    std::uint64_t count = (colorsUsed == 0 || colorsUsed > fullCount) ? fullCount : colorsUsed;
    // A pixel-data offset inside the table cuts the table short.
    if (declaredOffset >= tablesEnd && declaredOffset < tablesEnd + count * entrySize) {
      count = (declaredOffset - tablesEnd) / entrySize;
    }
    if (tablesEnd + count * entrySize > size) Fail(kStreamReadErrorMessage);
    if (tablesEnd + count * entrySize > head.size()) return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = bytes + tablesEnd + i * entrySize;
      layout.palette[i] = Bgr{entry[0], entry[1], entry[2]};
    }
    tablesEnd += count * entrySize;
  }

  // Some writers leave the offset 0; the pixels then follow the tables.
  layout.dataOffset = declaredOffset == 0 ? tablesEnd : declaredOffset;
  if (layout.dataOffset < headerEnd) Fail(kBitmapNotValidMessage);
  return layout;
}

void DecodeRows(std::span<const std::uint8_t> file, const Layout& layout, Bitmap& out) {
  const std::uint64_t width = static_cast<std::uint64_t>(layout.width);
  const std::uint64_t height = static_cast<std::uint64_t>(layout.height);
  const unsigned bpp = layout.bitsPerPixel;
  const std::uint64_t rowBytes = (width * bpp + 31) / 32 * 4;
  // The last row's padding may be missing at the very end of the file.
  const std::uint64_t needed = rowBytes * (height - 1) + (width * bpp + 7) / 8;
  if (layout.dataOffset > file.size() || file.size() - layout.dataOffset < needed) {
    Fail(kStreamReadErrorMessage);
  }
  const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
  const bool plain32 =
      bpp == 32 && layout.masks == std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
  const int w = static_cast<int>(width);

  for (std::uint64_t fileRow = 0; fileRow < height; ++fileRow) {
    const std::uint8_t* src = file.data() + layout.dataOffset + fileRow * rowBytes;
    const int y = static_cast<int>(layout.topDown ? fileRow : height - 1 - fileRow);
    std::uint8_t* dst = out.row(y);
    switch (bpp) {
      case 24:
        std::memcpy(dst, src, 3 * width);
        break;
      case 32:
        if (plain32) {
          for (int x = 0; x < w; ++x)
            Put(dst + 3 * x, Bgr{src[4 * x], src[4 * x + 1], src[4 * x + 2]});
          break;
        }
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p = U32(src + 4 * x);
          Put(dst + 3 * x, Bgr{blue(p), green(p), red(p)});
        }
        break;
      case 16:
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p = U16(src + 2 * x);
          Put(dst + 3 * x, Bgr{blue(p), green(p), red(p)});
        }
        break;
      default: {  // 1, 4 or 8 bits of colour index, leftmost pixel in the high bits
        const unsigned perByte = 8 / bpp;
        const unsigned indexMask = (1u << bpp) - 1;
        for (int x = 0; x < w; ++x) {
          const unsigned shift = 8 - bpp * (x % perByte + 1);
          Put(dst + 3 * x, layout.palette[(src[x / perByte] >> shift) & indexMask]);
        }
        break;
      }
    }
  }
}

// Runs of 8- or 4-bit colour indices, rows bottom-up. Pixels that no run reaches (after a
// delta, an early end of line or an early end of bitmap) keep colour index 0; runs past the
// end of a row are clipped to it.
void DecodeRunLength(std::span<const std::uint8_t> file, const Layout& layout, Bitmap& out) {
  const bool fourBit = layout.compression == kRle4;
  const std::int64_t width = layout.width;
  const std::int64_t height = layout.height;
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* dst = out.row(static_cast<int>(y));
    for (std::int64_t x = 0; x < width; ++x) Put(dst + 3 * x, layout.palette[0]);
  }

  const std::uint8_t* bytes = file.data();
  const std::uint64_t size = file.size();
  std::uint64_t pos = layout.dataOffset;
  std::int64_t x = 0;
  std::int64_t row = 0;  // counted from the bottom, as stored
  auto put = [&](std::int64_t column, std::uint8_t index) {
    if (column < width)
      Put(out.row(static_cast<int>(height - 1 - row)) + 3 * column, layout.palette[index]);
  };

  while (row < height) {
    if (pos > size || size - pos < 2) Fail(kStreamReadErrorMessage);
    const unsigned count = bytes[pos];
    const unsigned value = bytes[pos + 1];
    pos += 2;
    if (count > 0) {  // a run of one index, or in 4 bits two alternating ones
      const std::int64_t end = std::min<std::int64_t>(x + count, width);
      for (std::int64_t c = x; c < end; ++c) {
        const unsigned index = !fourBit ? value : ((c - x) % 2 == 0 ? value >> 4 : value & 0x0F);
        put(c, static_cast<std::uint8_t>(index));
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta: move right and up
        if (size - pos < 2) Fail(kStreamReadErrorMessage);
        x += bytes[pos];
        row += bytes[pos + 1];
        pos += 2;
        break;
      default: {  // absolute run of `value` indices, padded to a 16-bit boundary
        const std::uint64_t dataBytes = fourBit ? (value + 1) / 2 : value;
        if (size - pos < dataBytes) Fail(kStreamReadErrorMessage);
        const std::int64_t end = std::min<std::int64_t>(x + value, width);
        for (std::int64_t c = x; c < end; ++c) {
          const std::int64_t i = c - x;
          const unsigned index =
              !fourBit ? bytes[pos + i]
                       : (i % 2 == 0 ? bytes[pos + i / 2] >> 4 : bytes[pos + i / 2] & 0x0F);
          put(c, static_cast<std::uint8_t>(index));
        }
        x += value;
        pos += (dataBytes + 1) / 2 * 2;
        break;
      }
    }
  }
}

}  // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> file) {
  return DecodeBmp(file, kMaxBitmapPixels);
}

Bitmap DecodeBmp(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  if (file.empty()) return Bitmap();
  const Layout layout = *ReadHeaders(file, file.size(), std::min(maxPixels, kMaxBitmapPixels));
  const PixelFormat format = FormatOf(layout.bitsPerPixel);
  const int width = static_cast<int>(layout.width);
  const int height = static_cast<int>(layout.height);
  if (width == 0 || height == 0) return Bitmap(width, height, format);
  Bitmap out = detail::BitmapAccess::Unfilled(width, height, format);
  if (layout.compression == kRle8 || layout.compression == kRle4) {
    DecodeRunLength(file, layout, out);
  } else {
    DecodeRows(file, layout, out);
  }
  out.setResolution(layout.resolution);
  return out;
}

Bitmap ReadBmpFile(const std::string& path, std::int64_t maxPixels) {
  PictureInput file(path);
  maxPixels = std::min(maxPixels, kMaxBitmapPixels);
  // The headers and tables of every usual file lie in its first 64 KiB.
  constexpr std::uint64_t kHeadBytes = std::uint64_t{1} << 16;
  if (file.size() <= kHeadBytes) return DecodeBmp(file.readAll(), maxPixels);
  std::vector<std::uint8_t> head(kHeadBytes);
  const PictureInput::ReadPart headPart{head.data(), head.size()};
  file.readAt(0, &headPart, 1);
  const std::optional<Layout> layout = ReadHeaders(head, file.size(), maxPixels);
  if (!layout || layout->bitsPerPixel != 24 || layout->compression != kRgb || layout->width == 0 ||
      layout->height == 0) {
    return DecodeBmp(file.readAll(), maxPixels);
  }

  // Uncompressed 24-bit rows are the raster's rows: read them in place, in file order, the
  // file's row padding into a scratch so the raster's stays zero. The last row's padding may be
  // missing at the very end of the file.
  const int width = static_cast<int>(layout->width);
  const int height = static_cast<int>(layout->height);
  const std::size_t pixelBytes = 3 * static_cast<std::size_t>(width);
  const std::size_t padding = (pixelBytes + 3) / 4 * 4 - pixelBytes;
  const std::uint64_t needed =
      (pixelBytes + padding) * (static_cast<std::uint64_t>(height) - 1) + pixelBytes;
  if (layout->dataOffset > file.size() || file.size() - layout->dataOffset < needed) {
    Fail(kStreamReadErrorMessage);
  }
  Bitmap out = detail::BitmapAccess::Unfilled(width, height, PixelFormat::pf24bit);
  std::uint8_t scratch[3];
  std::vector<PictureInput::ReadPart> parts;
  parts.reserve(2 * static_cast<std::size_t>(height));
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    parts.push_back({out.row(layout->topDown ? fileRow : height - 1 - fileRow), pixelBytes});
    if (padding != 0 && fileRow + 1 < height) parts.push_back({scratch, padding});
  }
  file.readAt(layout->dataOffset, parts.data(), static_cast<int>(parts.size()));
  out.setResolution(layout->resolution);
  return out;
}

std::array<std::uint8_t, kBmpHeadersSize> BmpHeaders(int width, int height,
                                                     const std::optional<Resolution>& resolution) {
  const std::uint32_t stride = static_cast<std::uint32_t>((3 * std::int64_t{width} + 3) / 4 * 4);
  // At most 2^28 pixels of 3 bytes, plus at most 3 padding bytes a row: every size fits 32 bits.
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> out;
  out.reserve(kBmpHeadersSize);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, kBmpHeadersSize + imageSize);
  PutU32(out, 0);  // two reserved words
  PutU32(out, kBmpHeadersSize);
  PutU32(out, kInfoHeaderSize);
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
  PutU16(out, 1);                                   // planes
  PutU16(out, 24);                                  // bits per pixel
  PutU32(out, kRgb);
  PutU32(out, imageSize);
  PutU32(out, resolution ? PixelsPerMetre(resolution->xDpi) : 0);
  PutU32(out, resolution ? PixelsPerMetre(resolution->yDpi) : 0);
  PutU32(out, 0);  // colours used
  PutU32(out, 0);  // colours important
  std::array<std::uint8_t, kBmpHeadersSize> headers;
  std::copy(out.begin(), out.end(), headers.begin());
  return headers;
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
  std::vector<std::uint8_t> out;
  if (bitmap.empty()) return out;
  const auto headers = BmpHeaders(bitmap.width(), bitmap.height(), bitmap.resolution());
  const std::size_t stride = static_cast<std::size_t>(bitmap.stride());
  out.reserve(headers.size() + stride * static_cast<std::size_t>(bitmap.height()));
  detail::AdviseHugePages(out.data(), out.capacity());
  out.insert(out.end(), headers.begin(), headers.end());
  // The raster's rows are BMP rows already, zero padding included.
  for (int y = bitmap.height(); y-- > 0;)
    out.insert(out.end(), bitmap.row(y), bitmap.row(y) + stride);
  return out;
}

}  // namespace lustrowidy
