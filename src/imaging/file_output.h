// Inside the imaging library only: bytes written to a file being replaced, through a buffer, so
// that libraries that write in small pieces cost few system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "file_access.h"

namespace lustrowidy::detail {

class BufferedOutput {
 public:
  explicit BufferedOutput(ReplacingFile& file, std::size_t capacity = std::size_t{1} << 20);

  // Returns 0, or the error number of the first write that failed (every later call then fails
  // with it too, writing nothing).
  int write(const void* data, std::size_t size);
  int flush();

  // Flushes and commits the file; a failure throws "Cannot create file".
  void commit();
  // Throws "Cannot create file" with the error number of the failed write.
  [[noreturn]] void fail() { file_.fail(error_); }
  int error() const noexcept { return error_; }

 private:
  ReplacingFile& file_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace lustrowidy::detail
