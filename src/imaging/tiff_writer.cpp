// The TIFF writer over libtiff: rows are gathered into a strip, which libtiff compresses and
// writes in one call once it is full (a whole strip at once lets libtiff use libdeflate, several
// times faster than zlib's row-by-row stream).
#include <algorithm>
#include <vector>

#include "file_access.h"
#include "image_error.h"
#include "row_writer.h"
#include "sample_rows.h"
#include "tiff_codec.h"
#include "tiff_stream.h"

namespace lustrowidy {
namespace {

// Strips of about this many bytes: large enough for Deflate to work well, small enough that a
// strip is nothing beside the picture.
constexpr std::uint64_t kStripBytes = 256 << 10;
// Classic TIFF offsets end at 4 GiB; a picture this large may need more even compressed.
constexpr std::uint64_t kBigTiffBytes = std::uint64_t{3} << 30;

}  // namespace

int detail::TiffRowsPerStrip(int width, int height) {
  const std::uint64_t rowBytes = 3 * static_cast<std::uint64_t>(width);
  return static_cast<int>(std::clamp<std::uint64_t>(kStripBytes / rowBytes, 1, height));
}

bool detail::NeedsBigTiff(int width, int height) {
  return 3 * static_cast<std::uint64_t>(width) * height >= kBigTiffBytes;
}

bool detail::SetTiffFields(TIFF* tiff, int width, int height, int rowsPerStrip,
                           const std::optional<Resolution>& resolution) {
  return TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
         TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
         TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
         TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) &&
         TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
         TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
         TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
         TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) &&
         TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
         TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rowsPerStrip)) &&
         (!resolution || (TIFFSetField(tiff, TIFFTAG_XRESOLUTION, resolution->xDpi) &&
                          TIFFSetField(tiff, TIFFTAG_YRESOLUTION, resolution->yDpi) &&
                          TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)));
}

detail::TiffFile::TiffFile(const std::string& path, OutputStage* stage, int width, int height,
                           int rowsPerStrip, const std::optional<Resolution>& resolution)
    : file_(path, stage) {
  output_.file = &file_;
  tiff_ = CreateTiff(output_, NeedsBigTiff(width, height), messages_);
  if (tiff_ == nullptr) fail();
  if (!SetTiffFields(tiff_.get(), width, height, rowsPerStrip, resolution)) fail();
}

void detail::TiffFile::complete() {
  if (!TIFFFlush(tiff_.get())) fail();
  tiff_.reset();
  if (output_.error != 0 || !messages_.firstError.empty()) fail();
  file_.commit();
}

void detail::TiffFile::fail() {
  if (output_.error != 0) file_.fail(output_.error);
  throw ImageError("TIFF encoder failed: " + (messages_.firstError.empty()
                                                  ? std::string("unknown error")
                                                  : messages_.firstError));
}

namespace {

class TiffWriter final : public detail::RowWriter {
 public:
  TiffWriter(const std::string& path, int width, int height,
             const std::optional<Resolution>& resolution, OutputStage* stage)
      : RowWriter(height),
        rowsPerStrip_(detail::TiffRowsPerStrip(width, height)),
        file_(path, stage, width, height, rowsPerStrip_, resolution),
        width_(width) {
    strip_.resize(3 * static_cast<std::size_t>(width) * rowsPerStrip_);
  }

 private:
  void writeRow(const std::uint8_t* row, int y) override {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
    const int inStrip = y % rowsPerStrip_;
    detail::SwapRedAndBlue(row, strip_.data() + inStrip * rowBytes, width_);
    if (inStrip + 1 == rowsPerStrip_ || y + 1 == height()) {
      const auto strip = static_cast<std::uint32_t>(y / rowsPerStrip_);
      const auto size = static_cast<tmsize_t>((inStrip + 1) * rowBytes);
      if (TIFFWriteEncodedStrip(file_.tiff(), strip, strip_.data(), size) < 0) file_.fail();
    }
  }

  void complete() override { file_.complete(); }

  int rowsPerStrip_;
  detail::TiffFile file_;
  int width_;
  std::vector<std::uint8_t> strip_;  // the rows of the strip being gathered, red-green-blue
};

}  // namespace

std::unique_ptr<PictureWriter> OpenTiffWriter(const std::string& path, int width, int height,
                                              const std::optional<Resolution>& resolution,
                                              OutputStage* stage) {
  return std::make_unique<TiffWriter>(path, width, height, resolution, stage);
}

}  // namespace lustrowidy
