// The row-by-row BMP writer.
#include <vector>

#include "bmp_codec.h"
#include "file_access.h"
#include "row_writer.h"

namespace lustrowidy {
namespace {

// BMP rows are stored bottom-up, and the file's size is known from the header, so each row
// is written straight to its own place in the file as it comes.
class BmpWriter final : public detail::RowWriter {
 public:
  BmpWriter(const std::string& path, int width, int height,
            const std::optional<Resolution>& resolution, OutputStage* stage)
      : RowWriter(height),
        file_(path, stage),
        width_(width),
        stride_((3 * static_cast<std::size_t>(width) + 3) / 4 * 4) {
    const auto headers = BmpHeaders(width, height, resolution);
    if (const int failure = file_.writeAt(headers.data(), headers.size(), 0)) file_.fail(failure);
  }

 private:
  void writeRow(const std::uint8_t* row, int y) override {
    const std::uint64_t offset =
        kBmpHeadersSize + static_cast<std::uint64_t>(height() - 1 - y) * stride_;
    padded_.assign(row, row + 3 * static_cast<std::size_t>(width_));
    padded_.resize(stride_, 0);
    if (const int failure = file_.writeAt(padded_.data(), stride_, offset)) file_.fail(failure);
  }

  void complete() override { file_.commit(); }

  ReplacingFile file_;
  int width_;
  std::size_t stride_;
  std::vector<std::uint8_t> padded_;
};

}  // namespace

std::unique_ptr<PictureWriter> OpenBmpWriter(const std::string& path, int width, int height,
                                             const std::optional<Resolution>& resolution,
                                             OutputStage* stage) {
  return std::make_unique<BmpWriter>(path, width, height, resolution, stage);
}

}  // namespace lustrowidy
