// The raster behind an image slot: 24-bit pixels with the slot's border, write and resize rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "color.h"
#include "large_buffer.h"
#include "resolution.h"

namespace lustrowidy {

// The depth a picture had in its file. Pixels are always held as 24-bit colours; a bitmap
// loaded from a file of another depth keeps that depth's tag until setPixelFormat(pf24bit).
enum class PixelFormat { pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit };

// More pixels than this per bitmap fail with "Out of memory" before anything is allocated.
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 28;

namespace detail {
// Leaves new bytes uninitialised, so a decoder that writes every byte pays for no fill first.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  // Large buffers get the huge-page hint before their first touch.
  T* allocate(std::size_t n) {
    T* data = std::allocator<T>::allocate(n);
    if (n * sizeof(T) >= kLargeBufferBytes) AdviseHugePages(data, n * sizeof(T));
    return data;
  }
};
struct BitmapAccess;
}  // namespace detail

// Pixel (x, y) is column x from the left, row y from the top. Each pixel is three bytes
// blue, green, red; rows are stored top-down, each padded with zero bytes to a multiple of 4,
// so a row has the layout of a 24-bit BMP row (and of QImage::Format_BGR888).
class Bitmap {
 public:
  // An empty 0 x 0 bitmap of 24 bits per pixel.
  Bitmap() = default;
  // A white bitmap; negative sizes count as 0. Throws ImageError "Out of memory" over the cap.
  Bitmap(int width, int height, PixelFormat format = PixelFormat::pf24bit);

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  bool empty() const noexcept { return width_ == 0 || height_ == 0; }

  // Same value: nothing changes. Otherwise the top-left overlap keeps its colours and every
  // other pixel is white; 0 empties the bitmap, which still reports the other dimension.
  // Negative values count as 0. Throws ImageError "Out of memory" over the cap, unchanged.
  void setWidth(int width);
  void setHeight(int height);

  // The bitmap that setHeight(height) and then setWidth(width) would leave, made in one step
  // with one allocation while this one stays as it is. Throws ImageError "Out of memory" where
  // either step would.
  Bitmap resizedTo(int width, int height) const;

  // resizedTo in two steps, so the pixels can be set on several threads once the memory is
  // had: unfilledResizedTo checks and allocates as resizedTo does and leaves the pixels unset;
  // fillResizedRows(from, first, end) then sets rows [first, end) to what from.resizedTo would
  // hold there. Every row must be filled once before the bitmap is read.
  Bitmap unfilledResizedTo(int width, int height) const;
  void fillResizedRows(const Bitmap& from, int firstRow, int endRow) noexcept;

  // Outside the bitmap: OutsideColor, no error.
  TColor pixel(int x, int y) const noexcept {
    if (!contains(x, y)) return OutsideColor;
    const std::uint8_t* p = pixels_.data() + offset(x, y);
    return TColor{p[0]} << 16 | TColor{p[1]} << 8 | TColor{p[2]};
  }

  // Outside the bitmap: nothing happens. A negative value names a system colour; the only one
  // ever written is OutsideColor (index 255, which has no colour), so every negative value
  // stores black. Bits above the low 24 are ignored.
  void setPixel(int x, int y, TColor color) noexcept {
    if (!contains(x, y)) return;
    if (color < 0) color = clBlack;
    std::uint8_t* p = pixels_.data() + offset(x, y);
    p[0] = static_cast<std::uint8_t>(color >> 16);
    p[1] = static_cast<std::uint8_t>(color >> 8);
    p[2] = static_cast<std::uint8_t>(color);
  }

  // The resolution the picture's file recorded, if any; kept while the pixels are kept (resizing
  // included) and written back when the picture is saved. Not part of a bitmap's equality.
  const std::optional<Resolution>& resolution() const noexcept { return resolution_; }
  void setResolution(std::optional<Resolution> resolution) noexcept { resolution_ = resolution; }

  PixelFormat pixelFormat() const noexcept { return format_; }
  // Colours are held at 24 bits whatever the tag, so pf24bit keeps every colour exactly.
  // Setting a lower depth only changes the tag; nothing in the program does so.
  void setPixelFormat(PixelFormat format) noexcept { format_ = format; }

  // Bytes from one row to the next: 3 x width rounded up to a multiple of 4; 0 when empty.
  int stride() const noexcept { return stride_; }
  // The bytes of row y (0 <= y < height, non-empty bitmap).
  const std::uint8_t* row(int y) const noexcept {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
  }
  std::uint8_t* row(int y) noexcept {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
  }

  friend bool operator==(const Bitmap& a, const Bitmap& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.format_ == b.format_ &&
           a.pixels_ == b.pixels_;
  }

 private:
  friend struct detail::BitmapAccess;

  bool contains(int x, int y) const noexcept {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }
  std::size_t offset(int x, int y) const noexcept {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) +
           3 * static_cast<std::size_t>(x);
  }
  void resize(int width, int height);

  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  PixelFormat format_ = PixelFormat::pf24bit;
  std::optional<Resolution> resolution_;
  std::vector<std::uint8_t, detail::DefaultInitAllocator<std::uint8_t>> pixels_;
};

}  // namespace lustrowidy
