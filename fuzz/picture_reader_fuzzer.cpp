// libFuzzer target for one picture format's whole reader (the decoder that loading a file of
// that extension runs), chosen at build time by LUSTROWIDY_FUZZ_FORMAT: any input must give a
// picture within the pixel cap or a reader error, never a crash, a leak or a hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "imaging/image_error.h"
#include "imaging/picture_formats.h"

namespace {

// Keeps each input's allocations small; the full cap is exercised by the unit tests.
constexpr std::int64_t kFuzzPixelCap = std::int64_t{1} << 16;

const lustrowidy::PictureFormat& Format() {
  for (const lustrowidy::PictureFormat& format : lustrowidy::PictureFormats()) {
    if (std::strcmp(format.name, LUSTROWIDY_FUZZ_FORMAT) == 0) return format;
  }
  std::abort();  // a build naming no known format
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lustrowidy;
  static const PictureFormat& format = Format();
  try {
    const Bitmap bitmap = format.decode(std::span<const std::uint8_t>(data, size), kFuzzPixelCap);
    if (std::int64_t{bitmap.width()} * bitmap.height() > kFuzzPixelCap) std::abort();
  } catch (const ImageError&) {
  }
  return 0;
}
