// Inside the imaging library only: turning the rows a picture library decodes (grey, RGB or
// CMYK; 8 or 16 bits; with or without alpha; in an embedded colour profile) into the slot's
// 24-bit rows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace lustrowidy::detail {

enum class ColorModel { Grey, Rgb, Cmyk };

// Straight alpha leaves the colour as it is; premultiplied alpha has scaled it already.
enum class AlphaKind { None, Straight, Premultiplied };

// How a decoded row holds a pixel: the colour samples, then an optional alpha sample, then
// samples of no meaning to the picture.
struct SampleLayout {
  ColorModel model = ColorModel::Rgb;
  int bits = 8;  // 8 or 16; 16-bit samples in the machine's byte order
  AlphaKind alpha = AlphaKind::None;
  int ignoredSamples = 0;
  // Grey: 0 is white. CMYK: 0 is full ink (what Adobe's CMYK JPEG files store).
  bool inverted = false;

  int colorSamples() const noexcept;
  int samplesPerPixel() const noexcept;
  int bytesPerPixel() const noexcept;
};

// Three bytes red, green, blue a pixel to blue, green, red, or back; `out` may be `in`.
void SwapRedAndBlue(const std::uint8_t* in, std::uint8_t* out, int count) noexcept;

class ColorProfileTransform;

class RowConverter {
 public:
  // Pixels in the layout given, their colours in the embedded ICC profile given (empty: sRGB).
  // A profile that cannot serve these pixels (unreadable, of another colour model) is ignored,
  // as every viewer does, and the colours count as sRGB.
  RowConverter(const SampleLayout& layout, std::span<const std::uint8_t> iccProfile);
  ~RowConverter();
  RowConverter(const RowConverter&) = delete;
  RowConverter& operator=(const RowConverter&) = delete;

  const SampleLayout& layout() const noexcept { return layout_; }
  bool usesProfile() const noexcept { return transform_ != nullptr; }

  // Writes count pixels as 3 bytes blue, green, red each. Alpha is laid over white (a print is
  // on white paper), 16-bit samples are rounded to the nearest 8-bit value, CMYK becomes RGB,
  // and the profile's colours become sRGB. `out` may be `in` when the layout is 8-bit RGB.
  void convert(const std::uint8_t* in, std::uint8_t* out, int count);

 private:
  SampleLayout layout_;
  std::unique_ptr<ColorProfileTransform> transform_;
  bool flatBeforeTransform_ = false;  // the profile's input needs alpha and extras removed first
  std::unique_ptr<std::uint8_t[]> scratch_;
  int scratchPixels_ = 0;
};

}  // namespace lustrowidy::detail
