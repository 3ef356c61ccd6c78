// Inside the imaging library only: the failures of the picture readers built on libraries, each
// naming the format and the problem.
#pragma once

#include <string>
#include <string_view>

#include "image_error.h"

namespace lustrowidy::detail {

// "PNG image is not valid: <the library's reason>".
[[noreturn]] inline void FailInvalidPicture(std::string_view format, std::string_view reason) {
  throw ImageError(std::string(format) + " image is not valid: " + std::string(reason));
}

// "PNG file is truncated": the file ends before its picture does.
[[noreturn]] inline void FailTruncatedPicture(std::string_view format) {
  throw ImageError(std::string(format) + " file is truncated");
}

// "PNG file is empty": a file of no bytes, which no reader below is asked about.
template <typename Bytes>
inline void CheckNotEmpty(std::string_view format, const Bytes& file) {
  if (file.empty()) throw ImageError(std::string(format) + " file is empty");
}

}  // namespace lustrowidy::detail
