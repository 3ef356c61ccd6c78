// libjpeg's error manager: errors jump back to the guarded call, warnings are silent except the
// one that says the data has ended, and nothing is ever printed.
#include "jpeg_errors.h"

namespace lustrowidy::detail {
namespace {

void ExitWithError(j_common_ptr info) {
  JpegErrors& errors = JpegErrors::Of(info);
  (*info->err->format_message)(info, errors.message);
  errors.fail();
}

void EmitMessage(j_common_ptr info, int level) {
  // Level -1 is a warning about corrupt data; the picture is still decoded, except when the
  // data has ended: libjpeg would fill the rest with grey.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
    JpegErrors& errors = JpegErrors::Of(info);
    errors.truncated = true;
    errors.fail();
  }
}

void OutputNothing(j_common_ptr) {}

void CountScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
    JpegErrors& errors = JpegErrors::Of(info);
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

void LimitScans(jpeg_decompress_struct& info, jpeg_progress_mgr& progress) {
  progress.progress_monitor = CountScans;
  info.progress = &progress;
}

}  // namespace lustrowidy::detail
