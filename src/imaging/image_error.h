// The failures of loading and saving pictures, each carrying the message shown to the user.
#pragma once

#include <cstdint>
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

// "Out of memory" for a picture refused by the size its file states, before anything is
// allocated. The size and the most pixels allowed are kept, so that a caller can say more.
class PictureSizeError : public ImageError {
 public:
  PictureSizeError(std::int64_t width, std::int64_t height, std::int64_t maxPixels)
      : ImageError(kOutOfMemoryMessage), width(width), height(height), maxPixels(maxPixels) {}

  std::int64_t width;
  std::int64_t height;
  std::int64_t maxPixels;
};

}  // namespace lustrowidy
