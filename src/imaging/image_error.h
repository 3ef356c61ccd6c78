// The failures of loading and saving pictures, each carrying the message shown to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace lustrowidy {

class ImageError : public std::runtime_error {
 public:
  explicit ImageError(const std::string& message) : std::runtime_error(message) {}
};

// The fixed messages of the readers and the raster.
inline constexpr const char* kBitmapNotValidMessage = "Bitmap image is not valid";
inline constexpr const char* kStreamReadErrorMessage = "Stream read error";
inline constexpr const char* kOutOfMemoryMessage = "Out of memory";

}  // namespace lustrowidy
