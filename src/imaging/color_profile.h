// Inside the imaging library only: converting colours from a picture's embedded ICC profile to
// sRGB with Little CMS.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "sample_rows.h"

namespace lustrowidy::detail {

// Larger embedded profiles are ignored; real ones are at most a few megabytes.
inline constexpr std::size_t kMaxColorProfileBytes = std::size_t{16} << 20;

class ColorProfileTransform {
 public:
  // From pixels of the model and depth given (colour samples only, no alpha; CMYK inverted as
  // Adobe stores it when `invertedCmyk`) in the profile's colours to sRGB, 3 bytes blue, green,
  // red a pixel. Null when the profile is unreadable, too large, of another colour model, or of
  // a kind that does not describe a device's colours.
  static std::unique_ptr<ColorProfileTransform> ToSrgb(std::span<const std::uint8_t> profile,
                                                       ColorModel model, int bits,
                                                       bool invertedCmyk);
  ~ColorProfileTransform();
  ColorProfileTransform(const ColorProfileTransform&) = delete;
  ColorProfileTransform& operator=(const ColorProfileTransform&) = delete;

  void convert(const void* in, std::uint8_t* outBgr, int count) const noexcept;

 private:
  ColorProfileTransform(void* context, void* transform)
      : context_(context), transform_(transform) {}

  void* context_;    // cmsContext
  void* transform_;  // cmsHTRANSFORM
};

}  // namespace lustrowidy::detail
