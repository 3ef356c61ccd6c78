// The PNG writer over libspng's progressive encoder: one row at a time, so memory is a row
// whatever the picture's size.
#include <spng.h>

#include <vector>

#include "file_output.h"
#include "image_error.h"
#include "png_codec.h"
#include "row_writer.h"
#include "sample_rows.h"

namespace lustrowidy {
namespace {

// zlib's level 3 and the Paeth filter on every row: on grainy photographs, files 10 to 20 % larger
// than zlib's default level with every filter tried (what most programs write), in a third to a
// fifth of the time, which matters for prints of hundreds of megapixels.
constexpr int kCompressionLevel = 3;

// Rows come from RowWriter::writeRows into writeRow, which swaps them to RGB for libspng; the
// encoded bytes return through Write into output_ and reach the file when complete() commits.
class PngWriter final : public detail::RowWriter {
 public:
  PngWriter(const std::string& path, int width, int height,
            const std::optional<Resolution>& resolution, OutputStage* stage)
      : RowWriter(height),
        file_(path, stage),
        output_(file_),
        context_(spng_ctx_new(SPNG_CTX_ENCODER)),
        width_(width),
        row_(3 * static_cast<std::size_t>(width)) {
    if (context_ == nullptr) throw ImageError(kOutOfMemoryMessage);
    spng_ctx* ctx = context_.get();
    // `this` is passed as user data so that the static Write can reach output_.
    Check(spng_set_png_stream(ctx, &PngWriter::Write, this));
    const detail::PngHeader fields = detail::PngHeaderOf(width, height, resolution);
    spng_ihdr header{};
    header.width = fields.width;
    header.height = fields.height;
    header.bit_depth = fields.bitDepth;
    header.color_type = fields.colourType;
    Check(spng_set_ihdr(ctx, &header));
    if (fields.pixelsPerMetre) {
      // In pHYs a unit specifier of 1 means metres.
      spng_phys phys{fields.pixelsPerMetre->first, fields.pixelsPerMetre->second, 1};
      Check(spng_set_phys(ctx, &phys));
    }
    Check(spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel));
    Check(spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_PAETH));
    // IHDR, pHYs and the options are all set before this call, which starts the progressive encode
    // that spng_encode_row then feeds; FINALIZE has the encoder end the stream itself after the
    // last row.
    Check(spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG,
                            SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
  }

 private:
  void writeRow(const std::uint8_t* row, int) override {
    // libspng takes red, green, blue, but the rows given are blue, green, red, so each is swapped
    // into row_ and the caller's row stays untouched.
    detail::SwapRedAndBlue(row, row_.data(), width_);
    const int result = spng_encode_row(context_.get(), row_.data(), row_.size());
    // SPNG_EOI is what the last row returns, not a failure.
    if (result != 0 && result != SPNG_EOI) Check(result);
  }

  void complete() override {
    // Freeing the encoder first means nothing more goes through Write once output_ commits.
    context_.reset();
    output_.commit();
  }

  struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
  };

  static int Write(spng_ctx*, void* user, void* data, std::size_t length) {
    // A failed write becomes SPNG_IO_ERROR, which the encoder passes back to the failing call's
    // Check.
    return static_cast<PngWriter*>(user)->output_.write(data, length) == 0 ? 0 : SPNG_IO_ERROR;
  }

  void Check(int error) {
    if (error == 0) return;
    // A write error recorded in output_ goes to output_.fail() before the encoder's own error is
    // thrown.
    if (output_.error() != 0) output_.fail();
    if (error == SPNG_EMEM) throw ImageError(kOutOfMemoryMessage);
    throw ImageError(std::string("PNG encoder failed: ") + spng_strerror(error));
  }

  // output_ is built on file_, declared first so it exists by then; context_ comes after output_,
  // so it is freed before output_ is destroyed.
  ReplacingFile file_;
  detail::BufferedOutput output_;
  std::unique_ptr<spng_ctx, ContextDeleter> context_;
  int width_;
  std::vector<std::uint8_t> row_;
};

}  // namespace

detail::PngHeader detail::PngHeaderOf(int width, int height,
                                      const std::optional<Resolution>& resolution) {
  PngHeader header;
  header.width = static_cast<std::uint32_t>(width);
  header.height = static_cast<std::uint32_t>(height);
  // colourType's default of 2 has to equal libspng's truecolour constant.
  static_assert(SPNG_COLOR_TYPE_TRUECOLOR == 2);
  if (resolution) {
    const std::uint32_t x = PixelsPerMetre(resolution->xDpi);
    const std::uint32_t y = PixelsPerMetre(resolution->yDpi);
    // pHYs is left out unless both axes round to at least one pixel per metre.
    if (x != 0 && y != 0) header.pixelsPerMetre = std::pair{x, y};
  }
  return header;
}

std::unique_ptr<PictureWriter> OpenPngWriter(const std::string& path, int width, int height,
                                             const std::optional<Resolution>& resolution,
                                             OutputStage* stage) {
  return std::make_unique<PngWriter>(path, width, height, resolution, stage);
}

}  // namespace lustrowidy
