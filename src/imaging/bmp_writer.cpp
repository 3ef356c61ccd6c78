// The row-by-row BMP writer.
#include <unistd.h>

#include <cerrno>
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
            const std::optional<Resolution>& resolution)
      : RowWriter(height),
        file_(path),
        width_(width),
        stride_((3 * static_cast<std::size_t>(width) + 3) / 4 * 4) {
    const auto headers = BmpHeaders(width, height, resolution);
    if (const int failure = WriteAt(headers.data(), headers.size(), 0)) file_.fail(failure);
  }

 private:
  void writeRow(const std::uint8_t* row, int y) override {
    const off_t offset = static_cast<off_t>(kBmpHeadersSize) +
                         static_cast<off_t>(height() - 1 - y) * static_cast<off_t>(stride_);
    padded_.assign(row, row + 3 * static_cast<std::size_t>(width_));
    padded_.resize(stride_, 0);
    if (const int failure = WriteAt(padded_.data(), stride_, offset)) file_.fail(failure);
  }

  void complete() override { file_.commit(); }

  int WriteAt(const std::uint8_t* data, std::size_t size, off_t offset) {
    while (size > 0) {
      const ssize_t done = ::pwrite(file_.fd(), data, size, offset);
      if (done < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      data += done;
      size -= static_cast<std::size_t>(done);
      offset += done;
    }
    return 0;
  }

  ReplacingFile file_;
  int width_;
  std::size_t stride_;
  std::vector<std::uint8_t> padded_;
};

}  // namespace

std::unique_ptr<PictureWriter> OpenBmpWriter(const std::string& path, int width, int height,
                                             const std::optional<Resolution>& resolution) {
  return std::make_unique<BmpWriter>(path, width, height, resolution);
}

}  // namespace lustrowidy
