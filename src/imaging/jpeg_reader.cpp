// The JPEG reader over libjpeg-turbo. YCbCr, RGB and grey pictures shown as stored decode
// straight into the picture's rows in its own blue-green-red order; the others go through a
// band of rows and the sample conversion.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "exif.h"
#include "jpeg_codec.h"
#include "jpeg_errors.h"
#include "oriented_raster.h"
#include "reader_errors.h"
#include "reduced_picture.h"
#include "sample_rows.h"

namespace lustrowidy {
namespace {

using detail::AlphaKind;
using detail::ColorModel;
using detail::Guarded;
using detail::JpegErrors;

constexpr const char* kFormat = "JPEG";

// libjpeg's working memory (the coefficients of a progressive picture, a few rows otherwise).
constexpr long kMaxWorkingMemory = 1L << 30;

// Rows decoded at a time.
constexpr int kBand = 16;

[[noreturn]] void Fail(const JpegErrors& errors) {
  // A file cut short in its headers fails on what libjpeg finds in the end marker put after them.
  if (errors.truncated || errors.cutShort) detail::FailTruncatedPicture(kFormat);
  // Checked before the message code: the scan limit jumps back through fail() directly, so
  // msg_code and message then describe no fault of the file.
  if (errors.tooManyScans) detail::FailInvalidPicture(kFormat, "too many scans");
  const int code = errors.manager.msg_code;
  // The memory manager's failures, as when the working memory would pass kMaxWorkingMemory, are
  // reported as out of memory rather than as an invalid file.
  if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE)
    throw ImageError(kOutOfMemoryMessage);
  detail::FailInvalidPicture(kFormat, errors.message);
}

// Releases the ICC profile that jpeg_read_icc_profile allocates with malloc.
struct FreeDeleter {
  void operator()(void* data) const { std::free(data); }
};

// The EXIF block of the first APP1 marker that holds one.
ExifFacts ReadExifMarker(const jpeg_decompress_struct& info) {
  // The identifier that opens an EXIF block: an APP1 marker holding other data, such as XMP, is
  // passed over.
  static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= sizeof kExif &&
        std::memcmp(marker->data, kExif, sizeof kExif) == 0) {
      // The whole payload, identifier included, is handed to ReadExif.
      return ReadExif({marker->data, marker->data_length});
    }
  }
  return {};
}

std::optional<Resolution> JfifResolution(const jpeg_decompress_struct& info) {
  // Units 1 and 2 are dots per inch and per centimetre; unit 0 gives only the aspect ratio, so no
  // resolution is taken from it.
  if (!info.saw_JFIF_marker || (info.density_unit != 1 && info.density_unit != 2))
    return std::nullopt;
  // Dots per centimetre times centimetres per inch give dots per inch: 118 dots per centimetre
  // become about 300 dpi.
  const double scale = info.density_unit == 2 ? kMillimetresPerInch / 10.0 : 1.0;
  return ResolutionIfValid(info.X_density * scale, info.Y_density * scale);
}

}  // namespace

Bitmap DecodeJpeg(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  DecodeNotes notes;
  // Only the pixel limit is set; the notes are discarded.
  return DecodeJpeg(file, {.maxPixels = maxPixels}, notes);
}

Bitmap DecodeJpegReduced(std::span<const std::uint8_t> file, std::int64_t maxPixels,
                         const ReductionLimit& limit) {
  DecodeNotes notes;
  return DecodeJpegReduced(file, {.maxPixels = maxPixels}, notes, limit);
}

Bitmap DecodeJpeg(std::span<const std::uint8_t> file, const DecodeOptions& options,
                  DecodeNotes& notes) {
  return DecodeJpegReduced(file, options, notes, {});
}

Bitmap DecodeJpegReduced(std::span<const std::uint8_t> file, const DecodeOptions& options,
                         DecodeNotes& notes, const ReductionLimit& limit) {
  const std::int64_t maxPixels = options.maxPixels;
  // An empty file fails here, before libjpeg is set up.
  detail::CheckNotEmpty(kFormat, file);
  detail::JpegDecompressor jpeg;
  jpeg_decompress_struct& info = jpeg.info;
  JpegErrors& errors = jpeg.errors;
  errors.keepCutShort = options.keepCutShort;
  // Zero or less keeps the default of kMaxJpegScanPixels.
  if (options.maxScanPixels > 0) errors.maxScanPixels = options.maxScanPixels;
  // Each libjpeg call runs inside Guarded and Fail throws only after it has returned, so the
  // longjmp never crosses a frame of Fail or of the throw.
  if (!Guarded(errors, [&] { jpeg_create_decompress(&info); })) Fail(errors);
  // Set once the memory manager exists, that is after jpeg_create_decompress.
  info.mem->max_memory_to_use = kMaxWorkingMemory;
  // Installed before the header is read, so every scan of the file is counted against
  // MaxJpegScans.
  detail::LimitScans(info, jpeg.progress);
  const bool headerRead = Guarded(errors, [&] {
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    // Markers are kept only if asked for before they are parsed: APP1 for EXIF and APP2 for the
    // ICC profile, each up to a marker's full length.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
  });
  if (!headerRead) Fail(errors);
  // Checked on the size the file states, before the scaling and before any row is allocated.
  detail::CheckPictureSize(info.image_width, info.image_height, maxPixels);

  const ExifFacts exif = ReadExifMarker(info);
  const std::optional<Resolution> resolution =
      JfifResolution(info).has_value() ? JfifResolution(info) : exif.resolution;
  JOCTET* iccData = nullptr;
  unsigned int iccLength = 0;
  if (!Guarded(errors, [&] { jpeg_read_icc_profile(&info, &iccData, &iccLength); })) Fail(errors);
  const std::unique_ptr<JOCTET, FreeDeleter> icc(iccData);
  // The length counts only when a profile was found.
  const std::span<const std::uint8_t> profile(icc.get(), icc != nullptr ? iccLength : 0);

  detail::SampleLayout layout;
  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      layout.model = ColorModel::Grey;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      // Adobe's files, the only common writer of CMYK JPEG, store the inks inverted.
      layout.model = ColorModel::Cmyk;
      layout.inverted = info.saw_Adobe_marker;
      break;
    default:
      layout.model = ColorModel::Rgb;
      break;
  }
  detail::RowConverter converter(layout, profile);
  const bool cmyk = layout.model == ColorModel::Cmyk;
  // Without CMYK or a profile, libjpeg itself converts to blue-green-red, the raster's order;
  // otherwise it delivers its own samples for RowConverter.
  const bool direct = !cmyk && !converter.usesProfile();
  if (direct) {
    info.out_color_space = JCS_EXT_BGR;
  } else {
    info.out_color_space = cmyk                               ? JCS_CMYK
                           : layout.model == ColorModel::Grey ? JCS_GRAYSCALE
                                                              : JCS_RGB;
  }

  if (limit) {
    info.scale_num = static_cast<unsigned>(
        detail::JpegScaleEighths(info.image_width, info.image_height, exif.orientation, limit));
    info.scale_denom = 8;
  }
  // The output size is computed from the scale, before the raster is sized by it.
  if (!Guarded(errors, [&] { jpeg_calc_output_dimensions(&info); })) Fail(errors);
  detail::OrientedRaster raster(info.output_width, info.output_height, exif.orientation, maxPixels);
  if (!Guarded(errors, [&] { jpeg_start_decompress(&info); })) Fail(errors);
  const int width = raster.storedWidth();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * layout.bytesPerPixel();
  std::vector<std::uint8_t> band, converted;
  JSAMPROW rows[kBand];
  // Where the raster gives out its first row, decoded rows go straight into it; otherwise they
  // pass through the band.
  const bool upright = raster.directRow(0) != nullptr;
  if (!(direct && upright)) {
    band.resize(rowBytes * kBand);
    // Three bytes a pixel: the blue-green-red row that place() receives.
    converted.resize(3 * static_cast<std::size_t>(width));
  }

  while (info.output_scanline < info.output_height) {
    const int first = static_cast<int>(info.output_scanline);
    // The last band may be shorter: a picture 40 rows high is read as 16, 16 and 8 rows.
    const int count = std::min<int>(kBand, static_cast<int>(info.output_height) - first);
    for (int k = 0; k < count; ++k) {
      rows[k] = direct && upright ? raster.directRow(first + k) : band.data() + k * rowBytes;
    }
    JDIMENSION got = 0;
    // libjpeg may return fewer rows than asked for; the loop goes on from output_scanline, so the
    // rest are read on the next turn.
    if (!Guarded(errors, [&] { got = jpeg_read_scanlines(&info, rows, count); })) Fail(errors);
    if (direct && upright) continue;
    for (JDIMENSION k = 0; k < got; ++k) {
      if (direct) {
        raster.place(first + static_cast<int>(k), 0, 1, rows[k], width);
      } else {
        converter.convert(rows[k], converted.data(), width);
        raster.place(first + static_cast<int>(k), 0, 1, converted.data(), width);
      }
    }
  }
  // Checked first: a file cut short also reports the end marker libjpeg inserts, which sets
  // brokenOff too.
  if (errors.cutShort) {
    notes.cutShort = true;
    notes.missingPart = "grey";
  } else if (errors.brokenOff) {
    notes.brokenOff = true;
    notes.missingPart = "grey";
  }
  // The raster is consumed, applying the orientation and attaching the resolution.
  return std::move(raster).finish(resolution);
}

}  // namespace lustrowidy
