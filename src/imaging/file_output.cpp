// The buffered output of the picture writers.
#include "file_output.h"

#include <cstring>

namespace lustrowidy::detail {

BufferedOutput::BufferedOutput(ReplacingFile& file, std::size_t capacity)
    : file_(file), buffer_(std::make_unique<std::uint8_t[]>(capacity)), capacity_(capacity) {}

// A piece that fits is copied into the buffer; otherwise the buffered bytes and the piece go out
// together in one two-part write, so a piece larger than the capacity is never copied.
int BufferedOutput::write(const void* data, std::size_t size) {
  if (error_ != 0) return error_;
  if (used_ + size <= capacity_) {
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
    return 0;
  }
  const WritePart parts[] = {{buffer_.get(), used_}, {data, size}};
  error_ = file_.write(parts, 2);
  // Emptied even when the write failed: error_ then stays set, and every later write and flush
  // returns it without writing.
  used_ = 0;
  return error_;
}

int BufferedOutput::flush() {
  if (error_ == 0 && used_ > 0) {
    const WritePart part{buffer_.get(), used_};
    error_ = file_.write(&part, 1);
    used_ = 0;
  }
  return error_;
}

void BufferedOutput::commit() {
  if (flush() != 0) fail();
  file_.commit();
}

}  // namespace lustrowidy::detail
