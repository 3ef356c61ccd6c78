// The PNG reader over libspng: limits stated before decoding, rows decoded one by one straight
// into the picture, every failure named by libspng's own reason.
#include <spng.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "exif.h"
#include "oriented_raster.h"
#include "png_codec.h"
#include "reader_errors.h"
#include "sample_rows.h"

namespace lustrowidy {
namespace {

using detail::AlphaKind;
using detail::ColorModel;
using detail::SampleLayout;

constexpr const char* kFormat = "PNG";

// Chunks that libspng inflates or keeps (ICC profile, text, EXIF) are bounded one by one and in
// total, so a small file cannot make it allocate much besides the picture.
constexpr std::size_t kMaxChunkBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxKeptChunkBytes = std::size_t{32} << 20;

// Where the pixels of each interlacing pass lie.
constexpr int kPassFirstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

[[noreturn]] void Fail(int error) {
  if (error == SPNG_EMEM) throw ImageError(kOutOfMemoryMessage);
  if (error == SPNG_IO_EOF || error == SPNG_EIDAT_TOO_SHORT) detail::FailTruncatedPicture(kFormat);
  detail::FailInvalidPicture(kFormat, spng_strerror(error));
}

void Check(int error) {
  if (error != 0) Fail(error);
}

// Where the rows of each interlacing pass lie.
constexpr int kPassFirstRow[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassRowStep[7] = {8, 8, 8, 4, 4, 2, 2};

// Deflate gives at most 1032 bytes for each byte it reads (a 258-byte match in two bits); a
// stream's own framing adds a few bytes, for which the slack is generous.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kInflateSlack = 1024;

// The bytes of the picture's data in its IDAT chunks, walked from the chunk headers (no CRC is
// checked here: libspng does that as it reads them).
std::uint64_t IdatBytes(std::span<const std::uint8_t> file) {
  std::uint64_t total = 0;
  for (std::uint64_t at = 8; file.size() >= 12 && at <= file.size() - 12;) {
    const std::uint8_t* chunk = file.data() + at;
    const std::uint64_t length = std::uint64_t{chunk[0]} << 24 | std::uint64_t{chunk[1]} << 16 |
                                 std::uint64_t{chunk[2]} << 8 | chunk[3];
    const std::uint64_t available = file.size() - at - 8;
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) total += std::min(length, available);
    if (std::memcmp(chunk + 4, "IEND", 4) == 0 || length > available) break;
    at += 12 + length;
  }
  return total;
}

// The bytes the picture's filtered rows take once inflated, every pass of an interlaced one.
std::uint64_t FilteredBytes(const spng_ihdr& header) {
  const int channels = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR         ? 3
                       : header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2
                       : header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4
                                                                              : 1;
  const std::uint64_t bits = std::uint64_t(channels) * header.bit_depth;
  const auto rows = [&](std::uint64_t width, std::uint64_t height) {
    return width == 0 ? 0 : height * (1 + (width * bits + 7) / 8);
  };
  if (header.interlace_method == 0) return rows(header.width, header.height);
  std::uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const std::uint64_t width =
        header.width > std::uint32_t(kPassFirstColumn[pass])
            ? (header.width - kPassFirstColumn[pass] + kPassColumnStep[pass] - 1) /
                  kPassColumnStep[pass]
            : 0;
    const std::uint64_t height =
        header.height > std::uint32_t(kPassFirstRow[pass])
            ? (header.height - kPassFirstRow[pass] + kPassRowStep[pass] - 1) / kPassRowStep[pass]
            : 0;
    total += rows(width, height);
  }
  return total;
}

// How the rows are asked of libspng, and what they then hold.
struct RowFormat {
  int format = SPNG_FMT_PNG;
  int flags = 0;
  SampleLayout layout;
};

RowFormat ChooseRowFormat(const spng_ihdr& header, bool transparentColor) {
  const int bits = header.bit_depth == 16 ? 16 : 8;
  RowFormat row;
  switch (header.color_type) {
    case SPNG_COLOR_TYPE_INDEXED:
      row.format = transparentColor ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
      row.layout = {ColorModel::Rgb, 8, transparentColor ? AlphaKind::Straight : AlphaKind::None};
      break;
    case SPNG_COLOR_TYPE_GRAYSCALE:
      if (bits == 16) {
        row.format = SPNG_FMT_GA16;
        row.layout = {ColorModel::Grey, 16, AlphaKind::Straight};
      } else {  // depths below 8 are widened by repeating their bits
        row.format = transparentColor ? SPNG_FMT_GA8 : SPNG_FMT_G8;
        row.layout = {ColorModel::Grey, 8,
                      transparentColor ? AlphaKind::Straight : AlphaKind::None};
      }
      break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      row.layout = {ColorModel::Grey, bits, AlphaKind::Straight};
      break;
    case SPNG_COLOR_TYPE_TRUECOLOR:
      if (transparentColor) {
        row.format = bits == 16 ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
        row.layout = {ColorModel::Rgb, bits, AlphaKind::Straight};
      } else {
        row.layout = {ColorModel::Rgb, bits, AlphaKind::None};
      }
      break;
    default:  // truecolour with alpha
      row.layout = {ColorModel::Rgb, bits, AlphaKind::Straight};
      break;
  }
  if (transparentColor) row.flags = SPNG_DECODE_TRNS;
  return row;
}

}  // namespace

Bitmap DecodePng(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  detail::CheckNotEmpty(kFormat, file);
  Context context(spng_ctx_new(0));
  if (context == nullptr) throw ImageError(kOutOfMemoryMessage);
  spng_ctx* ctx = context.get();
  Check(spng_set_png_buffer(ctx, file.data(), file.size()));
  Check(spng_set_chunk_limits(ctx, kMaxChunkBytes, kMaxKeptChunkBytes));

  spng_ihdr header{};
  Check(spng_get_ihdr(ctx, &header));
  detail::CheckPictureSize(header.width, header.height, maxPixels);
  // A file whose data could not inflate to its picture's rows even at deflate's best is cut
  // short: refused here, before a picture is allocated that a tiny file would make the reader
  // fill (an interlaced picture's first pass touches every page of it).
  if (IdatBytes(file) * kMaxInflateRatio + kInflateSlack < FilteredBytes(header)) {
    detail::FailTruncatedPicture(kFormat);
  }

  // The chunks before the pixels, within the limits above; a damaged ancillary chunk is dropped
  // by libspng, so each one below is there or not.
  Check(spng_decode_chunks(ctx));
  spng_trns transparency{};
  const bool transparentColor = spng_get_trns(ctx, &transparency) == 0;
  ExifFacts exif;
  if (spng_exif block{}; spng_get_exif(ctx, &block) == 0) {
    exif = ReadExif({reinterpret_cast<const std::uint8_t*>(block.data), block.length});
  }
  std::optional<Resolution> resolution = exif.resolution;
  if (spng_phys phys{}; spng_get_phys(ctx, &phys) == 0 && phys.unit_specifier == 1) {
    resolution =
        ResolutionIfValid(DpiFromPixelsPerMetre(phys.ppu_x), DpiFromPixelsPerMetre(phys.ppu_y));
  }
  std::span<const std::uint8_t> profile;
  std::uint8_t srgbIntent = 0;
  if (spng_iccp iccp{}; spng_get_srgb(ctx, &srgbIntent) != 0 && spng_get_iccp(ctx, &iccp) == 0) {
    profile = {reinterpret_cast<const std::uint8_t*>(iccp.profile), iccp.profile_len};
  }

  const RowFormat rows = ChooseRowFormat(header, transparentColor);
  detail::RowConverter converter(rows.layout, profile);
  detail::OrientedRaster raster(header.width, header.height, exif.orientation, maxPixels);
  Check(spng_decode_image(ctx, nullptr, 0, rows.format, rows.flags | SPNG_DECODE_PROGRESSIVE));

  const int width = raster.storedWidth();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * rows.layout.bytesPerPixel();
  std::vector<std::uint8_t> decoded(rowBytes), converted(3 * static_cast<std::size_t>(width));
  const bool plainRgb = rows.layout.model == ColorModel::Rgb && rows.layout.bits == 8 &&
                        rows.layout.alpha == AlphaKind::None && !converter.usesProfile();
  int error = 0;
  do {
    spng_row_info info{};
    Check(spng_get_row_info(ctx, &info));
    const int y = static_cast<int>(info.row_num);
    const int pass = header.interlace_method != 0 ? info.pass : 6;
    const int first = kPassFirstColumn[pass];
    const int step = kPassColumnStep[pass];
    const int count = (width - first + step - 1) / step;
    // Plain RGB rows of a picture shown as stored are decoded into the picture itself.
    std::uint8_t* direct = plainRgb && step == 1 ? raster.directRow(y) : nullptr;
    error = spng_decode_scanline(ctx, direct != nullptr ? direct : decoded.data(), rowBytes);
    if (error != 0 && error != SPNG_EOI) Fail(error);
    if (direct != nullptr) {
      converter.convert(direct, direct, count);
    } else {
      converter.convert(decoded.data(), converted.data(), count);
      raster.place(y, first, step, converted.data(), count);
    }
  } while (error == 0);
  return std::move(raster).finish(resolution);
}

}  // namespace lustrowidy
