// libFuzzer target for one picture format's whole reader (the decoder that loading a file of
// that extension runs), the format chosen at build time by LUSTROWIDY_FUZZ_FORMAT: any input
// must give a picture within the pixel cap or a reader error, never a crash, a leak or a hang.
#include "picture_reader_fuzzer.h"

#include <cstdlib>
#include <cstring>
#include <span>

#include "imaging/image_error.h"
#include "imaging/picture_formats.h"

namespace lustrowidy {
namespace {

// Keeps each input's allocations small; the full cap is exercised by the unit tests.
constexpr std::int64_t kFuzzPixelCap = std::int64_t{1} << 16;

const PictureFormat& FormatNamed(const char* name) {
  for (const PictureFormat& format : PictureFormats()) {
    if (std::strcmp(format.name, name) == 0) return format;
  }
  std::abort();  // a build naming no known format
}

}  // namespace

int FuzzPictureReader(const char* format, const std::uint8_t* data, std::size_t size) {
  try {
    const Bitmap bitmap =
        FormatNamed(format).decode(std::span<const std::uint8_t>(data, size), kFuzzPixelCap);
    if (std::int64_t{bitmap.width()} * bitmap.height() > kFuzzPixelCap) std::abort();
  } catch (const ImageError&) {
  }
  return 0;
}

}  // namespace lustrowidy

#ifdef LUSTROWIDY_FUZZ_FORMAT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return lustrowidy::FuzzPictureReader(LUSTROWIDY_FUZZ_FORMAT, data, size);
}
#endif
