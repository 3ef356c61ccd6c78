// libjpeg's error manager: errors jump back to the guarded call, warnings are silent except the
// one that says the data has ended, and nothing is ever printed.
#include "jpeg_errors.h"

#include <algorithm>

namespace lustrowidy::detail {
namespace {

void ExitWithError(j_common_ptr info) {
  JpegErrors& errors = JpegErrors::Of(info);
  (*info->err->format_message)(info, errors.message);
  errors.fail();
}

void EmitMessage(j_common_ptr info, int level) {
  // Level -1 is a warning about corrupt data; the picture is still decoded. Where the data has
  // ended (the file, or the data before the end marker), libjpeg fills the rest with grey: that
  // is noted where the caller keeps such a picture, and fails otherwise when the file has ended.
  if (level >= 0) return;
  const int code = info->err->msg_code;
  JpegErrors& errors = JpegErrors::Of(info);
  if (errors.keepCutShort && code == JWRN_JPEG_EOF) {
    errors.cutShort = true;
  } else if (errors.keepCutShort && code == JWRN_HIT_MARKER) {
    // Also said after the end of a file cut short (libjpeg puts an end marker there): the file's
    // end then names the fault.
    errors.brokenOff = true;
  } else if (code == JWRN_JPEG_EOF) {
    errors.truncated = true;
    errors.fail();
  }
}

void OutputNothing(j_common_ptr) {}

void CountScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  JpegErrors& errors = JpegErrors::Of(info);
  if (decompress->input_scan_number >
      MaxJpegScans(decompress->image_width, decompress->image_height, errors.maxScanPixels)) {
    errors.tooManyScans = true;
    errors.fail();
  }
}

}  // namespace

JpegErrors::JpegErrors() {
  jpeg_std_error(&manager);
  manager.error_exit = ExitWithError;
  manager.emit_message = EmitMessage;
  manager.output_message = OutputNothing;
}

void JpegErrors::fail() {
  std::longjmp(jump, 1);
}

int MaxJpegScans(std::int64_t width, std::int64_t height, std::int64_t maxScanPixels) {
  const std::int64_t pixels = std::max<std::int64_t>(width * height, 1);
  return static_cast<int>(
      std::clamp<std::int64_t>(maxScanPixels / pixels, kMinJpegScans, kMaxJpegScans));
}

void LimitScans(jpeg_decompress_struct& info, jpeg_progress_mgr& progress) {
  progress.progress_monitor = CountScans;
  info.progress = &progress;
}

}  // namespace lustrowidy::detail
