// Inside the imaging library only: libjpeg's failures turned into exceptions. libjpeg reports an
// error by calling a function that must not return; ours jumps back to the setjmp of the guarded
// call, which then returns false. Only libjpeg's C frames and our plain callbacks lie between
// the two, so no C++ object is skipped (a jump over one with a destructor would be undefined).
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <string>

namespace lustrowidy::detail {

inline constexpr std::int64_t kMaxJpegScanPixels = std::int64_t{1} << 30;

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool truncated = false;  // the data ended before the picture did
  // Whether a file cut short goes on with its missing part filled by libjpeg (grey) instead of
  // failing, and whether that happened: the file ended (cutShort), or the picture's data broke
  // off at a marker while the file went on, as in a damaged file (brokenOff).
  bool keepCutShort = false;
  bool cutShort = false;
  bool brokenOff = false;
  bool tooManyScans = false;
  std::int64_t maxScanPixels = kMaxJpegScanPixels;  // see LimitScans
  int writeError = 0;  // the error number of a failed write to the output file

  JpegErrors();
  JpegErrors(const JpegErrors&) = delete;
  JpegErrors& operator=(const JpegErrors&) = delete;

  // Records the failure and jumps back to the guarded call; never returns.
  [[noreturn]] void fail();

  static JpegErrors& Of(j_common_ptr info) noexcept {
    return *reinterpret_cast<JpegErrors*>(info->err);
  }
};

// Runs `call`, a lambda that only calls libjpeg and holds no objects with destructors. Returns
// false when libjpeg failed on the way; the errors then say why.
template <typename Call>
[[nodiscard]] bool Guarded(JpegErrors& errors, Call&& call) {
  if (setjmp(errors.jump) != 0) return false;
  call();
  return true;
}

// A decompressor or compressor with its error manager, destroyed with everything libjpeg holds
// for it, however its work ended (destroying a half-created one is safe).
struct JpegDecompressor {
  JpegErrors errors;
  jpeg_decompress_struct info{};
  jpeg_progress_mgr progress{};

  JpegDecompressor() { info.err = &errors.manager; }
  ~JpegDecompressor() { jpeg_destroy_decompress(&info); }
  JpegDecompressor(const JpegDecompressor&) = delete;
  JpegDecompressor& operator=(const JpegDecompressor&) = delete;
};

struct JpegCompressor {
  JpegErrors errors;
  jpeg_compress_struct info{};

  JpegCompressor() { info.err = &errors.manager; }
  ~JpegCompressor() { jpeg_destroy_compress(&info); }
  JpegCompressor(const JpegCompressor&) = delete;
  JpegCompressor& operator=(const JpegCompressor&) = delete;
};

// Stops a decoder at its scan after kMaxJpegScans: a progressive file may hold any number of
// scans, each a pass over the whole picture, so a small hostile file could run for hours. A
// large picture gets fewer: at most maxScanPixels (kMaxJpegScanPixels unless a test asks for
// less) pixels in all its scans together, a scan costing about 5 ns a pixel, so some 5 s; but
// never fewer than kMinJpegScans, three times what usual progressive files have (libjpeg's own
// progression has 10 scans).
inline constexpr int kMaxJpegScans = 500;
inline constexpr int kMinJpegScans = 32;
// The scans allowed a picture of width x height pixels.
int MaxJpegScans(std::int64_t width, std::int64_t height,
                 std::int64_t maxScanPixels = kMaxJpegScanPixels);
void LimitScans(jpeg_decompress_struct& info, jpeg_progress_mgr& progress);

}  // namespace lustrowidy::detail
