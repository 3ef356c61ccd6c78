// The TIFF reader over libtiff: the common layouts row by row through the sample conversion,
// everything else through libtiff's own RGBA conversion, band by band.
#include <algorithm>
#include <bit>
#include <vector>

#include "oriented_raster.h"
#include "reader_errors.h"
#include "sample_rows.h"
#include "tiff_codec.h"
#include "tiff_stream.h"

namespace lustrowidy {
namespace {

using detail::AlphaKind;
using detail::ColorModel;
using detail::SampleLayout;

constexpr const char* kFormat = "TIFF";

// Larger strips are read row by row, so that a picture stored in one strip needs no second copy.
constexpr std::uint64_t kMaxStripBytes = std::uint64_t{16} << 20;

[[noreturn]] void Fail(const detail::TiffMessages& messages) {
  detail::FailInvalidPicture(
      kFormat, messages.firstError.empty() ? "unreadable picture data" : messages.firstError);
}

// libtiff may allocate a strip or a tile at a time; a picture's own data bounds that.
std::int64_t MaxAllocation(std::int64_t maxPixels) {
  return std::clamp<std::int64_t>(8 * maxPixels, std::int64_t{16} << 20, std::int64_t{2} << 30);
}

// Every strip or tile of the page must lie inside the file.
bool DataInsideFile(TIFF* tiff, std::uint64_t fileSize) {
  const std::uint32_t count =
      TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t offset = TIFFGetStrileOffset(tiff, i);
    const std::uint64_t size = TIFFGetStrileByteCount(tiff, i);
    if (offset > fileSize || size > fileSize - offset) return false;
  }
  return true;
}

std::optional<Resolution> ResolutionOf(TIFF* tiff) {
  float x = 0, y = 0;
  std::uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y))
    return std::nullopt;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) return std::nullopt;
  const double scale = unit == RESUNIT_CENTIMETER ? kMillimetresPerInch / 10.0 : 1.0;
  return ResolutionIfValid(x * scale, y * scale);
}

// How rows read with TIFFReadScanline become pixels.
struct ScanlineLayout {
  enum class Kind { Samples, PackedGrey, Palette } kind = Kind::Samples;
  SampleLayout samples;  // of the unpacked pixels
  int bits = 8;          // of a packed grey sample or a palette index
  const std::uint16_t* colormap[3] = {};
};

// The layouts read row by row; nullopt sends the page through libtiff's RGBA conversion.
std::optional<ScanlineLayout> ScanlineLayoutOf(TIFF* tiff) {
  std::uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
  std::uint16_t photometric = 0, compression = COMPRESSION_NONE, inks = INKSET_CMYK;
  if (TIFFIsTiled(tiff) || !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
    return std::nullopt;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
  if (format != SAMPLEFORMAT_UINT || (samples > 1 && planar != PLANARCONFIG_CONTIG))
    return std::nullopt;

  ScanlineLayout layout;
  SampleLayout& s = layout.samples;
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      s.model = ColorModel::Grey;
      s.inverted = photometric == PHOTOMETRIC_MINISWHITE;
      break;
    case PHOTOMETRIC_PALETTE:
      s.model = ColorModel::Rgb;
      layout.kind = ScanlineLayout::Kind::Palette;
      break;
    case PHOTOMETRIC_YCBCR:
      // JPEG-compressed YCbCr is the usual photograph in a TIFF; libjpeg gives it as RGB.
      if (compression != COMPRESSION_JPEG) return std::nullopt;
      if (!TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return std::nullopt;
      s.model = ColorModel::Rgb;
      break;
    case PHOTOMETRIC_RGB:
      s.model = ColorModel::Rgb;
      break;
    case PHOTOMETRIC_SEPARATED:
      if (inks != INKSET_CMYK) return std::nullopt;
      s.model = ColorModel::Cmyk;
      break;
    default:
      return std::nullopt;
  }
  const int extras = samples - s.colorSamples();
  if (extras < 0) return std::nullopt;
  if (extras > 0) {
    std::uint16_t count = 0;
    const std::uint16_t* kinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds);
    if (count > 0 && kinds[0] == EXTRASAMPLE_ASSOCALPHA) s.alpha = AlphaKind::Premultiplied;
    if (count > 0 && kinds[0] == EXTRASAMPLE_UNASSALPHA) s.alpha = AlphaKind::Straight;
    s.ignoredSamples = extras - (s.alpha != AlphaKind::None ? 1 : 0);
  }

  layout.bits = bits;
  if (layout.kind == ScanlineLayout::Kind::Palette) {
    if (extras != 0 || bits > 8 || !std::has_single_bit(bits)) return std::nullopt;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &layout.colormap[0], &layout.colormap[1],
                      &layout.colormap[2]))
      return std::nullopt;
    return layout;
  }
  if (s.model == ColorModel::Grey && extras == 0 && (bits == 1 || bits == 2 || bits == 4)) {
    layout.kind = ScanlineLayout::Kind::PackedGrey;
    return layout;
  }
  if (bits != 8 && bits != 16) return std::nullopt;
  s.bits = bits;
  return layout;
}

// The sample at index `index` of a row of `bits`-bit samples, leftmost in the high bits.
inline unsigned PackedSample(const std::uint8_t* row, int index, int bits) {
  const int perByte = 8 / bits;
  const int shift = 8 - bits * (index % perByte + 1);
  return (row[index / perByte] >> shift) & ((1u << bits) - 1);
}

// The palette as blue-green-red bytes. Some writers store 8-bit values in the 16-bit colormap;
// as libtiff does, a map with no value above 255 is taken as such.
std::vector<std::uint8_t> PaletteOf(const ScanlineLayout& layout, detail::RowConverter& converter) {
  const int entries = 1 << layout.bits;
  bool eightBit = true;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < entries; ++i) eightBit = eightBit && layout.colormap[c][i] < 256;
  std::vector<std::uint8_t> rgb(3 * entries), bgr(3 * entries);
  for (int i = 0; i < entries; ++i) {
    for (int c = 0; c < 3; ++c) {
      const unsigned value = layout.colormap[c][i];
      rgb[3 * i + c] = static_cast<std::uint8_t>(eightBit ? value : (value * 255 + 32767) / 65535);
    }
  }
  converter.convert(rgb.data(), bgr.data(), entries);
  return bgr;
}

// The layouts of ScanlineLayoutOf, a strip or a row at a time.
void ReadScanlines(TIFF* tiff, const ScanlineLayout& layout, std::span<const std::uint8_t> profile,
                   detail::OrientedRaster& raster, const detail::TiffMessages& messages) {
  const int width = raster.storedWidth();
  const std::uint64_t scanline = TIFFScanlineSize64(tiff);
  const std::uint64_t needed = layout.kind == ScanlineLayout::Kind::Samples
                                   ? std::uint64_t(width) * layout.samples.bytesPerPixel()
                                   : (std::uint64_t(width) * layout.bits + 7) / 8;
  if (scanline < needed) detail::FailInvalidPicture(kFormat, "rows shorter than the picture");

  SampleLayout converted = layout.samples;
  if (layout.kind == ScanlineLayout::Kind::PackedGrey) converted.bits = 8;
  detail::RowConverter converter(converted, profile);
  std::vector<std::uint8_t> palette;
  if (layout.kind == ScanlineLayout::Kind::Palette) palette = PaletteOf(layout, converter);

  // Whole strips where they are of a reasonable size: libtiff then decompresses each in one call
  // (with libdeflate, several times faster than zlib's stream); row by row otherwise.
  const std::uint64_t stripBytes = TIFFStripSize64(tiff);
  std::uint32_t rowsPerStrip = 1;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  const int height = raster.storedHeight();
  const int band = static_cast<int>(std::clamp<std::uint32_t>(rowsPerStrip, 1, height));
  const bool byStrips =
      stripBytes <= kMaxStripBytes && stripBytes >= scanline * static_cast<std::uint64_t>(band);
  std::vector<std::uint8_t> rows(byStrips ? stripBytes : scanline), unpacked;
  std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(width));
  if (layout.kind == ScanlineLayout::Kind::PackedGrey) unpacked.resize(width);
  const unsigned top = (1u << layout.bits) - 1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.data();
    if (!byStrips) {
      if (TIFFReadScanline(tiff, rows.data(), static_cast<std::uint32_t>(y), 0) < 0) Fail(messages);
    } else {
      if (y % band == 0) {
        const auto strip = static_cast<std::uint32_t>(y / band);
        const std::uint64_t wanted = scanline * std::min(band, height - y);
        if (TIFFReadEncodedStrip(tiff, strip, rows.data(), static_cast<tmsize_t>(wanted)) < 0)
          Fail(messages);
      }
      row += (y % band) * scanline;
    }
    std::uint8_t* direct = raster.directRow(y);
    std::uint8_t* out = direct != nullptr ? direct : bgr.data();
    switch (layout.kind) {
      case ScanlineLayout::Kind::Samples:
        converter.convert(row, out, width);
        break;
      case ScanlineLayout::Kind::PackedGrey:
        for (int x = 0; x < width; ++x)
          unpacked[x] = static_cast<std::uint8_t>(PackedSample(row, x, layout.bits) * 255 / top);
        converter.convert(unpacked.data(), out, width);
        break;
      case ScanlineLayout::Kind::Palette:
        for (int x = 0; x < width; ++x) {
          const std::uint8_t* entry = palette.data() + 3 * PackedSample(row, x, layout.bits);
          std::copy(entry, entry + 3, out + 3 * x);
        }
        break;
    }
    if (direct == nullptr) raster.place(y, 0, 1, bgr.data(), width);
  }
}

struct RgbaImageEnd {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// libtiff's RGBA conversion, a strip or a row of tiles at a time so each is decoded once. The
// file's orientation is requested as it stands, so rows come as stored and are placed here.
void ReadThroughRgba(TIFF* tiff, std::span<const std::uint8_t> profile,
                     detail::OrientedRaster& raster, const detail::TiffMessages& messages) {
  static_assert(std::endian::native == std::endian::little,
                "libtiff's packed RGBA pixels are read as bytes red, green, blue, alpha");
  char reason[1024] = {};
  if (!TIFFRGBAImageOK(tiff, reason))
    throw ImageError(std::string("TIFF image is not supported: ") + reason);
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tiff, 1, reason)) {
    if (!messages.firstError.empty()) Fail(messages);
    throw ImageError(std::string("TIFF image is not supported: ") + reason);
  }
  const std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> end(&image);
  image.req_orientation = image.orientation;

  const int width = raster.storedWidth();
  const int height = raster.storedHeight();
  std::uint32_t band = 0;
  if (TIFFIsTiled(tiff)) {
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &band);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
  }
  const int rows = static_cast<int>(std::clamp<std::uint32_t>(band, 1, height));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * rows);
  std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(width));
  detail::RowConverter converter({ColorModel::Rgb, 8, AlphaKind::Premultiplied}, profile);
  for (int y = 0; y < height; y += rows) {
    const int count = std::min(rows, height - y);
    image.row_offset = y;
    image.col_offset = 0;
    if (!TIFFRGBAImageGet(&image, pixels.data(), width, count)) Fail(messages);
    for (int k = 0; k < count; ++k) {
      const auto* row =
          reinterpret_cast<const std::uint8_t*>(pixels.data() + std::size_t(k) * width);
      converter.convert(row, bgr.data(), width);
      raster.place(y + k, 0, 1, bgr.data(), width);
    }
  }
}

}  // namespace

Bitmap DecodeTiff(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  detail::CheckNotEmpty(kFormat, file);
  detail::TiffMemory memory{file};
  detail::TiffMessages messages;
  const detail::TiffHandle handle = OpenTiffInMemory(memory, messages, MaxAllocation(maxPixels));
  if (handle == nullptr) Fail(messages);
  TIFF* tiff = handle.get();

  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
    detail::FailInvalidPicture(kFormat, "no picture size");
  detail::CheckPictureSize(width, height, maxPixels);
  if (!DataInsideFile(tiff, file.size())) detail::FailTruncatedPicture(kFormat);

  std::uint16_t orientation = ORIENTATION_TOPLEFT;  // the tag numbers orientations as EXIF does
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  std::uint32_t profileLength = 0;
  void* profileData = nullptr;
  std::span<const std::uint8_t> profile;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileLength, &profileData) &&
      profileData != nullptr)
    profile = {static_cast<const std::uint8_t*>(profileData), profileLength};

  detail::OrientedRaster raster(width, height, orientation, maxPixels);
  if (const auto layout = ScanlineLayoutOf(tiff)) {
    ReadScanlines(tiff, *layout, profile, raster, messages);
  } else {
    ReadThroughRgba(tiff, profile, raster, messages);
  }
  return std::move(raster).finish(ResolutionOf(tiff));
}

}  // namespace lustrowidy
