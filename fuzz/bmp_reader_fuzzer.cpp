// libFuzzer target for the BMP reader: any input gives a bitmap or a reader error, and a bitmap
// that was read survives writing and reading back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/bmp_codec.h"
#include "imaging/image_error.h"

namespace {
// Keeps each input's allocation small; the full cap is exercised by the unit tests.
constexpr std::int64_t kFuzzPixelCap = std::int64_t{1} << 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lustrowidy;
  Bitmap bitmap;
  try {
    bitmap = DecodeBmp(std::span<const std::uint8_t>(data, size), kFuzzPixelCap);
  } catch (const ImageError&) {
    return 0;
  }
  bitmap.setPixelFormat(PixelFormat::pf24bit);
  const Bitmap reread = DecodeBmp(EncodeBmp(bitmap));
  if (!(reread == (bitmap.empty() ? Bitmap() : bitmap))) std::abort();
  return 0;
}
