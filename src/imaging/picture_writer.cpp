// The writer of picture files by extension, and the row-by-row BMP writer.
#include "picture_writer.h"

#include <vector>

#include "bmp_codec.h"
#include "file_access.h"
#include "image_error.h"

namespace lustrowidy {
namespace {

// BMP rows are stored bottom-up, and the file's size is known from the header, so each row
// is written straight to its own place in the file as it comes.
class BmpWriter final : public PictureWriter {
 public:
  BmpWriter(const std::string& path, int width, int height,
            const std::optional<Resolution>& resolution)
      : file_(path),
        width_(width),
        height_(height),
        stride_((3 * static_cast<std::size_t>(width) + 3) / 4 * 4) {
    const auto headers = BmpHeaders(width, height, resolution);
    if (const int failure = file_.writeAt(headers.data(), headers.size(), 0)) file_.fail(failure);
  }

  void writeRows(const std::uint8_t* rows, std::size_t stride, int count) override {
    if (count > height_ - written_) throw ImageError("More rows than the picture has");
    for (int k = 0; k < count; ++k, ++written_) {
      const std::uint8_t* row = rows + static_cast<std::size_t>(k) * stride;
      const std::uint64_t offset =
          kBmpHeadersSize + static_cast<std::uint64_t>(height_ - 1 - written_) * stride_;
      padded_.assign(row, row + 3 * static_cast<std::size_t>(width_));
      padded_.resize(stride_, 0);
      if (const int failure = file_.writeAt(padded_.data(), stride_, offset)) {
        file_.fail(failure);
      }
    }
  }

  void finish() override {
    if (written_ != height_) throw ImageError("The picture lacks rows");
    file_.commit();
  }

 private:
  ReplacingFile file_;
  int width_;
  int height_;
  std::size_t stride_;
  int written_ = 0;
  std::vector<std::uint8_t> padded_;
};

}  // namespace

PictureWriter::~PictureWriter() = default;

std::unique_ptr<PictureWriter> OpenPictureWriter(const std::string& path, int width, int height,
                                                 const std::optional<Resolution>& resolution) {
  if (width <= 0 || height <= 0) throw ImageError("A picture file needs at least one pixel");
  return std::make_unique<BmpWriter>(path, width, height, resolution);
}

}  // namespace lustrowidy
