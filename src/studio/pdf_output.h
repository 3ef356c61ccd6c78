// What the PDF files of prints share: the buffer through which PoDoFo's streamed writer fills the
// file being replaced, and PoDoFo's error as a message.
#pragma once

#include <podofo/podofo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>

#include "imaging/file_access.h"

namespace lustrowidy {

// The bytes PoDoFo writes, through a buffer, to the file being replaced. PoDoFo's streamed
// writer seeks back a few bytes to turn an object's "endobj" into "stream", so the last kTail
// bytes stay in the buffer until the end: a seek reaches back into the buffer, never the file.
class ReplacingFileBuffer final : public std::streambuf {
 public:
  explicit ReplacingFileBuffer(ReplacingFile& file)
      : file_(file), buffer_(std::make_unique<char[]>(kCapacity)) {
    setp(buffer_.get(), buffer_.get() + kCapacity);
  }

  // 0, or the error number of the first write that failed.
  int error() const noexcept { return error_; }

  // Hands everything to the file; returns error().
  int flushAll() {
    hand(end());
    return error_;
  }

 protected:
  int_type overflow(int_type c) override {
    const std::size_t used = end();
    if (used > kTail) hand(used - kTail);
    if (error_ != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return error_ == 0 ? 0 : -1; }

  pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                   std::ios_base::openmode which) override {
    if (way == std::ios_base::cur) offset += static_cast<off_type>(position());
    if (way == std::ios_base::end) offset += static_cast<off_type>(handed_ + end());
    return seekpos(pos_type(offset), which);
  }

  pos_type seekpos(pos_type target, std::ios_base::openmode which) override {
    const auto at = static_cast<std::uint64_t>(static_cast<off_type>(target));
    if (!(which & std::ios_base::out) || at < handed_ || at > handed_ + end()) {
      return pos_type(off_type(-1));
    }
    high_ = end();
    const auto offset = static_cast<std::size_t>(at - handed_);
    setp(buffer_.get(), buffer_.get() + kCapacity);
    pbump(static_cast<int>(offset));
    return target;
  }

 private:
  static constexpr std::size_t kCapacity = std::size_t{1} << 20;
  static constexpr std::size_t kTail = 64;

  // The bytes in the buffer: up to the furthest written, also after a seek back.
  std::size_t end() const noexcept {
    return std::max(high_, static_cast<std::size_t>(pptr() - pbase()));
  }
  std::uint64_t position() const noexcept {
    return handed_ + static_cast<std::uint64_t>(pptr() - pbase());
  }

  // Writes the first `count` bytes of the buffer and moves the rest to its start.
  void hand(std::size_t count) {
    const std::size_t used = end();
    const std::size_t at = static_cast<std::size_t>(pptr() - pbase());
    if (error_ == 0 && count > 0) {
      const WritePart part{buffer_.get(), count};
      error_ = file_.write(&part, 1);
    }
    std::memmove(buffer_.get(), buffer_.get() + count, used - count);
    handed_ += count;
    high_ = used - count;
    setp(buffer_.get(), buffer_.get() + kCapacity);
    pbump(static_cast<int>(at - std::min(at, count)));
  }

  ReplacingFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t handed_ = 0;  // bytes given to the file
  std::size_t high_ = 0;      // furthest byte written in the buffer before the last seek
  int error_ = 0;
};

inline std::string PdfErrorText(const PoDoFo::PdfError& error) {
  const char* message = PoDoFo::PdfError::ErrorMessage(error.GetError());
  return message && *message ? message : PoDoFo::PdfError::ErrorName(error.GetError());
}

}  // namespace lustrowidy
