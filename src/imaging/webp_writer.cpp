// The lossless WebP writer over libwebp: rows gathered into the encoder's own ARGB picture, one
// encode at the end, the resolution added as an EXIF chunk by the muxer.
#include <webp/encode.h>
#include <webp/mux.h>

#include "exif.h"
#include "file_access.h"
#include "image_error.h"
#include "row_writer.h"
#include "webp_codec.h"

namespace lustrowidy {
namespace {

// libwebp's lossless effort from 0 (fastest) to 9 (smallest). 1 makes files about 15 % smaller
// than 0 (and than PNG) in four times 0's time, still under half of the default's.
constexpr int kLosslessLevel = 1;

// Out-of-memory codes share the common message; a code not listed is reported by its number.
std::string EncoderError(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return kOutOfMemoryMessage;
    case VP8_ENC_ERROR_BAD_DIMENSION:
      return "WebP encoder failed: picture too large";
    default:
      return "WebP encoder failed: error " + std::to_string(static_cast<int>(error));
  }
}

// Holds the whole picture as libwebp ARGB words, filled by writeRow. complete() encodes it into
// memory and writes the file in one part.
class WebpWriter final : public detail::RowWriter {
 public:
  WebpWriter(const std::string& path, int width, int height,
             const std::optional<Resolution>& resolution, OutputStage* stage)
      : RowWriter(height), file_(path, stage), resolution_(resolution) {
    // Either setup failure is reported as out of memory.
    if (!WebPPictureInit(&picture_)) throw ImageError(kOutOfMemoryMessage);
    // ARGB storage is what the lossless encoder works from.
    picture_.use_argb = 1;
    picture_.width = width;
    picture_.height = height;
    // Allocates width×height ARGB words and sets argb_stride, which writeRow uses for its row
    // offsets.
    if (!WebPPictureAlloc(&picture_)) throw ImageError(kOutOfMemoryMessage);
    WebPMemoryWriterInit(&encoded_);
  }

  // Releases the picture and the encoded bytes on every path, including a throw from complete().
  ~WebpWriter() override {
    WebPPictureFree(&picture_);
    WebPMemoryWriterClear(&encoded_);
  }

 private:
  // Rows arrive as blue-green-red bytes and are stored fully opaque. Example: bytes {10, 20, 30}
  // become 0xFF1E140A, with red 30 in bits 16–23.
  void writeRow(const std::uint8_t* row, int y) override {
    std::uint32_t* argb = picture_.argb + static_cast<std::size_t>(y) *
                                              static_cast<std::size_t>(picture_.argb_stride);
    for (int x = 0; x < picture_.width; ++x, row += 3) {
      argb[x] = 0xFF000000u | std::uint32_t{row[2]} << 16 | std::uint32_t{row[1]} << 8 | row[0];
    }
  }

  // The encoder output is collected in encoded_ through WebPMemoryWrite. The picture is freed
  // before the file is written, so the rows and the encoded file are held together only during the
  // encode.
  void complete() override {
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kLosslessLevel))
      throw ImageError(kOutOfMemoryMessage);
    picture_.writer = WebPMemoryWrite;
    picture_.custom_ptr = &encoded_;
    if (!WebPEncode(&config, &picture_)) throw ImageError(EncoderError(picture_.error_code));
    WebPPictureFree(&picture_);  // the rows are no longer needed

    WebPData file{encoded_.mem, encoded_.size};
    WebPData assembled{};
    // Only with a resolution is the file rebuilt by the muxer; assembled then owns the new bytes.
    if (resolution_) file = WithExif(file, assembled);
    const WritePart part{file.bytes, file.size};
    const int error = file_.write(&part, 1);
    // assembled is cleared before a possible throw from fail(), so its bytes are not lost. An
    // empty assembled is cleared harmlessly.
    WebPDataClear(&assembled);
    if (error != 0) file_.fail(error);
    file_.commit();
  }

  struct MuxDeleter {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
  };

  // The encoded file with an EXIF chunk holding the resolution, assembled into `assembled`.
  WebPData WithExif(const WebPData& encoded, WebPData& assembled) const {
    const std::vector<std::uint8_t> exif = ExifWithResolution(*resolution_);
    const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&encoded, 0));
    const WebPData chunk{exif.data(), exif.size()};
    if (mux == nullptr || WebPMuxSetChunk(mux.get(), "EXIF", &chunk, 1) != WEBP_MUX_OK ||
        WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) {
      throw ImageError("WebP encoder failed: cannot add the resolution");
    }
    return assembled;
  }

  ReplacingFile file_;
  std::optional<Resolution> resolution_;
  WebPPicture picture_{};
  WebPMemoryWriter encoded_{};
};

}  // namespace

// Both limits are checked before any pixel memory is allocated. Example: 8000×4001 is 32,008,000
// pixels, refused although each side is under 16383; the message divides the limit by a million,
// saying "over 32 megapixels".
std::unique_ptr<PictureWriter> OpenWebpWriter(const std::string& path, int width, int height,
                                              const std::optional<Resolution>& resolution,
                                              OutputStage* stage) {
  if (width > kMaxWebpSide || height > kMaxWebpSide) {
    throw ImageError("WebP pictures are at most " + std::to_string(kMaxWebpSide) +
                     " pixels wide and high");
  }
  if (std::int64_t{width} * height > kMaxWebpPixels) {
    throw ImageError("Pictures over " + std::to_string(kMaxWebpPixels / 1'000'000) +
                     " megapixels are too large to save as WebP");
  }
  return std::make_unique<WebpWriter>(path, width, height, resolution, stage);
}

}  // namespace lustrowidy
