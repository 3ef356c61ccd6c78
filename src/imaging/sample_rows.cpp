// Decoded rows to 24-bit rows. Every sample is taken to the 16-bit scale (an 8-bit v is v x 257,
// exactly), composited there and rounded once to 8 bits, so 8- and 16-bit files of the same
// picture give the same pixels; the common 8-bit layouts have loops of their own that give the
// very same values.
#include "sample_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "color_profile.h"

namespace lustrowidy::detail {
namespace {

constexpr std::uint64_t kFull = 65535;  // full scale of a 16-bit sample

// round(value x 255 / (65535 x scale)) for value in [0, 65535 x scale].
inline std::uint8_t To8(std::uint64_t value, std::uint64_t scale) {
  const std::uint64_t denominator = kFull * scale;
  return static_cast<std::uint8_t>((value * 255 + denominator / 2) / denominator);
}
inline std::uint16_t To16(std::uint64_t value, std::uint64_t scale) {
  return static_cast<std::uint16_t>((value + scale / 2) / scale);
}

// One pixel's samples on the 16-bit scale, inversion undone.
struct Pixel16 {
  std::array<std::uint32_t, 4> color{};
  std::uint32_t alpha = kFull;
};

Pixel16 Read(const SampleLayout& layout, const std::uint8_t* in) {
  Pixel16 pixel;
  const int colors = layout.colorSamples();
  const int present = colors + (layout.alpha != AlphaKind::None ? 1 : 0);
  std::uint32_t samples[5];
  for (int i = 0; i < present; ++i) {
    if (layout.bits == 16) {
      std::uint16_t wide;
      std::memcpy(&wide, in + 2 * i, 2);
      samples[i] = wide;
    } else {
      samples[i] = in[i] * 257u;
    }
  }
  for (int i = 0; i < colors; ++i)
    pixel.color[i] = layout.inverted ? static_cast<std::uint32_t>(kFull) - samples[i] : samples[i];
  if (layout.alpha != AlphaKind::None) pixel.alpha = samples[colors];
  return pixel;
}

// A value on the 16-bit scale times `scale`, kept unrounded until the end.
struct Scaled {
  std::uint64_t value;
  std::uint64_t scale;
};
inline std::uint8_t To8(Scaled v) {
  return To8(v.value, v.scale);
}
inline std::uint16_t To16(Scaled v) {
  return To16(v.value, v.scale);
}

// A colour sample of a grey or RGB pixel laid over white.
inline Scaled OverWhite(const SampleLayout& layout, std::uint32_t color, std::uint32_t alpha) {
  switch (layout.alpha) {
    case AlphaKind::Straight:
      return {std::uint64_t{color} * alpha + kFull * (kFull - alpha), kFull};
    case AlphaKind::Premultiplied:
      return {std::min<std::uint64_t>(std::uint64_t{color} + kFull - alpha, kFull), 1};
    case AlphaKind::None:
      break;
  }
  return {color, 1};
}

// An ink of a CMYK pixel laid over white paper (no ink), on the 16-bit scale.
inline std::uint32_t InkOverWhite(const SampleLayout& layout, std::uint32_t ink,
                                  std::uint32_t alpha) {
  if (layout.alpha != AlphaKind::Straight) return ink;
  return static_cast<std::uint32_t>((std::uint64_t{ink} * alpha + kFull / 2) / kFull);
}

// Any layout, one pixel at a time.
void ConvertGeneral(const SampleLayout& layout, const std::uint8_t* in, std::uint8_t* out,
                    int count) {
  const int step = layout.bytesPerPixel();
  for (int k = 0; k < count; ++k, in += step, out += 3) {
    const Pixel16 p = Read(layout, in);
    switch (layout.model) {
      case ColorModel::Grey:
        out[0] = out[1] = out[2] = To8(OverWhite(layout, p.color[0], p.alpha));
        break;
      case ColorModel::Rgb:
        for (int c = 0; c < 3; ++c) out[2 - c] = To8(OverWhite(layout, p.color[c], p.alpha));
        break;
      case ColorModel::Cmyk: {
        const std::uint64_t white = kFull - InkOverWhite(layout, p.color[3], p.alpha);
        for (int c = 0; c < 3; ++c) {
          const std::uint64_t paper = kFull - InkOverWhite(layout, p.color[c], p.alpha);
          out[2 - c] = To8(paper * white, kFull);
        }
        break;
      }
    }
  }
}

// The colour samples alone, alpha laid over white and inversion of grey undone, in the layout's
// own depth: what a colour profile converts.
void Flatten(const SampleLayout& layout, const std::uint8_t* in, std::uint8_t* out, int count) {
  const int step = layout.bytesPerPixel();
  const int colors = layout.colorSamples();
  for (int k = 0; k < count; ++k, in += step) {
    const Pixel16 p = Read(layout, in);
    for (int c = 0; c < colors; ++c) {
      Scaled value{0, 1};
      if (layout.model == ColorModel::Cmyk) {
        // The profile reads the inks as stored, inverted or not.
        const std::uint32_t ink = InkOverWhite(layout, p.color[c], p.alpha);
        value.value = layout.inverted ? kFull - ink : ink;
      } else {
        value = OverWhite(layout, p.color[c], p.alpha);
      }
      if (layout.bits == 16) {
        const std::uint16_t wide = To16(value);
        std::memcpy(out, &wide, 2);
        out += 2;
      } else {
        *out++ = To8(value);
      }
    }
  }
}

void Rgba8OverWhite(const std::uint8_t* in, std::uint8_t* out, int count) {
  for (int k = 0; k < count; ++k, in += 4, out += 3) {
    const unsigned alpha = in[3];
    const unsigned white = 255 * (255 - alpha) + 127;
    out[0] = static_cast<std::uint8_t>((in[2] * alpha + white) / 255);
    out[1] = static_cast<std::uint8_t>((in[1] * alpha + white) / 255);
    out[2] = static_cast<std::uint8_t>((in[0] * alpha + white) / 255);
  }
}

void Grey8(const std::uint8_t* in, std::uint8_t* out, int count) {
  for (int k = 0; k < count; ++k, out += 3) out[0] = out[1] = out[2] = in[k];
}

}  // namespace

void SwapRedAndBlue(const std::uint8_t* in, std::uint8_t* out, int count) noexcept {
  for (int k = 0; k < count; ++k, in += 3, out += 3) {
    const std::uint8_t first = in[0];
    out[1] = in[1];
    out[0] = in[2];
    out[2] = first;
  }
}

int SampleLayout::colorSamples() const noexcept {
  switch (model) {
    case ColorModel::Grey:
      return 1;
    case ColorModel::Rgb:
      return 3;
    case ColorModel::Cmyk:
      return 4;
  }
  return 3;
}

int SampleLayout::samplesPerPixel() const noexcept {
  return colorSamples() + (alpha != AlphaKind::None ? 1 : 0) + ignoredSamples;
}

int SampleLayout::bytesPerPixel() const noexcept {
  return samplesPerPixel() * (bits / 8);
}

RowConverter::RowConverter(const SampleLayout& layout, std::span<const std::uint8_t> iccProfile)
    : layout_(layout) {
  if (iccProfile.empty()) return;
  const bool invertedCmyk = layout.model == ColorModel::Cmyk && layout.inverted;
  transform_ = ColorProfileTransform::ToSrgb(iccProfile, layout.model, layout.bits, invertedCmyk);
  const bool invertedGrey = layout.model == ColorModel::Grey && layout.inverted;
  flatBeforeTransform_ =
      layout.alpha != AlphaKind::None || layout.ignoredSamples != 0 || invertedGrey;
}

RowConverter::~RowConverter() = default;

void RowConverter::convert(const std::uint8_t* in, std::uint8_t* out, int count) {
  if (count <= 0) return;
  if (transform_ != nullptr) {
    if (!flatBeforeTransform_) {
      transform_->convert(in, out, count);
      return;
    }
    if (scratchPixels_ < count) {
      scratch_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(count) * 8);
      scratchPixels_ = count;
    }
    Flatten(layout_, in, scratch_.get(), count);
    transform_->convert(scratch_.get(), out, count);
    return;
  }
  const bool plain8 = layout_.bits == 8 && layout_.ignoredSamples == 0 && !layout_.inverted;
  if (plain8 && layout_.model == ColorModel::Rgb && layout_.alpha == AlphaKind::None) {
    SwapRedAndBlue(in, out, count);
  } else if (plain8 && layout_.model == ColorModel::Rgb && layout_.alpha == AlphaKind::Straight) {
    Rgba8OverWhite(in, out, count);
  } else if (plain8 && layout_.model == ColorModel::Grey && layout_.alpha == AlphaKind::None) {
    Grey8(in, out, count);
  } else {
    ConvertGeneral(layout_, in, out, count);
  }
}

}  // namespace lustrowidy::detail
