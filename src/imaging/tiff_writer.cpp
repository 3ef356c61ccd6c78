// The TIFF writer over libtiff: rows go to libtiff's scanline writer, which compresses and
// writes each strip once it is full.
#include <algorithm>
#include <vector>

#include "file_access.h"
#include "image_error.h"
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

class TiffWriter final : public PictureWriter {
 public:
  TiffWriter(const std::string& path, int width, int height,
             const std::optional<Resolution>& resolution)
      : file_(path), width_(width), height_(height), row_(3 * static_cast<std::size_t>(width)) {
    output_.fd = file_.fd();
    const std::uint64_t rowBytes = row_.size();
    tiff_ = detail::CreateTiff(output_, rowBytes * height >= kBigTiffBytes, messages_);
    if (tiff_ == nullptr) Fail();
    TIFF* tiff = tiff_.get();
    const auto rowsPerStrip =
        static_cast<std::uint32_t>(std::clamp<std::uint64_t>(kStripBytes / rowBytes, 1, height));
    const bool set = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
                     TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
                     TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
                     TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) &&
                     TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
                     TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                     TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
                     TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) &&
                     TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
                     TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
                     (!resolution || (TIFFSetField(tiff, TIFFTAG_XRESOLUTION, resolution->xDpi) &&
                                      TIFFSetField(tiff, TIFFTAG_YRESOLUTION, resolution->yDpi) &&
                                      TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)));
    if (!set) Fail();
  }

  void writeRows(const std::uint8_t* rows, std::size_t stride, int count) override {
    if (count > height_ - written_) throw ImageError("More rows than the picture has");
    for (int k = 0; k < count; ++k, ++written_) {
      detail::SwapRedAndBlue(rows + static_cast<std::size_t>(k) * stride, row_.data(), width_);
      if (TIFFWriteScanline(tiff_.get(), row_.data(), static_cast<std::uint32_t>(written_), 0) < 0)
        Fail();
    }
  }

  void finish() override {
    if (written_ != height_) throw ImageError("The picture lacks rows");
    if (!TIFFFlush(tiff_.get())) Fail();
    tiff_.reset();
    if (output_.error != 0 || !messages_.firstError.empty()) Fail();
    file_.commit();
  }

 private:
  [[noreturn]] void Fail() {
    if (output_.error != 0) file_.fail(output_.error);
    throw ImageError("TIFF encoder failed: " + (messages_.firstError.empty()
                                                    ? std::string("unknown error")
                                                    : messages_.firstError));
  }

  ReplacingFile file_;
  detail::TiffOutput output_;
  detail::TiffMessages messages_;
  detail::TiffHandle tiff_;
  int width_;
  int height_;
  int written_ = 0;
  std::vector<std::uint8_t> row_;
};

}  // namespace

std::unique_ptr<PictureWriter> OpenTiffWriter(const std::string& path, int width, int height,
                                              const std::optional<Resolution>& resolution) {
  return std::make_unique<TiffWriter>(path, width, height, resolution);
}

}  // namespace lustrowidy
