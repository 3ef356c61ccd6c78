// The JPEG writer over libjpeg-turbo: the caller's blue-green-red rows go to libjpeg as they
// are, and the compressed bytes to the file through a buffer.
#include <cmath>
#include <memory>
#include <vector>

#include "clamped_int.h"
#include "file_access.h"
#include "image_error.h"
#include "jpeg_codec.h"
#include "jpeg_errors.h"
#include "row_writer.h"

namespace lustrowidy {
namespace {

using detail::Guarded;
using detail::JpegErrors;

constexpr int kQuality = 95;
constexpr std::size_t kOutputBuffer = std::size_t{1} << 20;

// Sends libjpeg's output to the file; a failed write stops the compressor at once.
struct FileDestination {
  jpeg_destination_mgr manager{};  // first, so libjpeg's pointer to it is a pointer to the whole
  ReplacingFile* file = nullptr;
  std::unique_ptr<JOCTET[]> buffer = std::make_unique<JOCTET[]>(kOutputBuffer);

  static FileDestination& Of(j_compress_ptr info) {
    return *reinterpret_cast<FileDestination*>(info->dest);
  }
  static void Start(j_compress_ptr info) {
    FileDestination& self = Of(info);
    self.manager.next_output_byte = self.buffer.get();
    self.manager.free_in_buffer = kOutputBuffer;
  }
  static boolean Empty(j_compress_ptr info) {
    Of(info).send(kOutputBuffer, info);
    Start(info);
    return TRUE;
  }
  static void Term(j_compress_ptr info) {
    FileDestination& self = Of(info);
    self.send(kOutputBuffer - self.manager.free_in_buffer, info);
  }
  void send(std::size_t size, j_compress_ptr info) {
    const WritePart part{buffer.get(), size};
    if (const int error = file->write(&part, 1); error != 0) {
      JpegErrors& errors = JpegErrors::Of(reinterpret_cast<j_common_ptr>(info));
      errors.writeError = error;
      errors.fail();
    }
  }
};

// Whether the value is a whole number, to a billionth of itself (a resolution that went
// through a division keeps such dust).
bool IsWhole(double value) {
  return std::abs(value - std::round(value)) <= 1e-9 * std::abs(value);
}

// libjpeg's density fields are 16-bit whole dots per inch or per centimetre, one unit for both:
// per inch where the resolution is whole there, else per centimetre where it is whole there
// (118 dots a centimetre are 299.72 dots an inch), else the nearest whole dots per inch.
void SetDensity(jpeg_compress_struct& info, const std::optional<Resolution>& resolution) {
  info.write_JFIF_header = TRUE;
  if (!resolution) return;  // libjpeg's default: no unit, square pixels
  constexpr double kCentimetresPerInch = kMillimetresPerInch / 10.0;
  const double xCm = resolution->xDpi / kCentimetresPerInch;
  const double yCm = resolution->yDpi / kCentimetresPerInch;
  const bool perCm =
      !(IsWhole(resolution->xDpi) && IsWhole(resolution->yDpi)) && IsWhole(xCm) && IsWhole(yCm);
  const double x = std::round(perCm ? xCm : resolution->xDpi);
  const double y = std::round(perCm ? yCm : resolution->yDpi);
  if (!(x >= 1 && y >= 1 && x <= 65535 && y <= 65535)) return;  // NaN too
  info.density_unit = perCm ? 2 : 1;
  info.X_density = ClampedTo<UINT16>(x);
  info.Y_density = ClampedTo<UINT16>(y);
}

class JpegWriter final : public detail::RowWriter {
 public:
  JpegWriter(const std::string& path, int width, int height,
             const std::optional<Resolution>& resolution, OutputStage* stage)
      : RowWriter(height), file_(path, stage) {
    destination_.file = &file_;
    destination_.manager.init_destination = &FileDestination::Start;
    destination_.manager.empty_output_buffer = &FileDestination::Empty;
    destination_.manager.term_destination = &FileDestination::Term;
    const bool started = Guarded(errors_, [&] {
      jpeg_create_compress(&info_);
      info_.dest = &destination_.manager;
      info_.image_width = static_cast<JDIMENSION>(width);
      info_.image_height = static_cast<JDIMENSION>(height);
      info_.input_components = 3;
      info_.in_color_space = JCS_EXT_BGR;
      jpeg_set_defaults(&info_);
      jpeg_set_quality(&info_, kQuality, TRUE);
      // Full-resolution colour, as print work expects at this quality. Huffman tables stay the
      // standard ones: optimising them would hold the whole picture's coefficients in memory.
      info_.comp_info[0].h_samp_factor = 1;
      info_.comp_info[0].v_samp_factor = 1;
      info_.optimize_coding = FALSE;
      SetDensity(info_, resolution);
      jpeg_start_compress(&info_, TRUE);
    });
    if (!started) Fail();
  }

 private:
  void writeRow(const std::uint8_t* row, int) override {
    JSAMPROW rows[] = {const_cast<JSAMPROW>(row)};  // libjpeg only reads them
    if (!Guarded(errors_, [&] { jpeg_write_scanlines(&info_, rows, 1); })) Fail();
  }

  void complete() override {
    if (!Guarded(errors_, [&] { jpeg_finish_compress(&info_); })) Fail();
    file_.commit();
  }

  [[noreturn]] void Fail() {
    if (errors_.writeError != 0) file_.fail(errors_.writeError);
    if (errors_.manager.msg_code == JERR_OUT_OF_MEMORY) throw ImageError(kOutOfMemoryMessage);
    throw ImageError(std::string("JPEG encoder failed: ") + errors_.message);
  }

  ReplacingFile file_;
  FileDestination destination_;
  detail::JpegCompressor jpeg_;
  JpegErrors& errors_ = jpeg_.errors;
  jpeg_compress_struct& info_ = jpeg_.info;
};

}  // namespace

std::unique_ptr<PictureWriter> OpenJpegWriter(const std::string& path, int width, int height,
                                              const std::optional<Resolution>& resolution,
                                              OutputStage* stage) {
  if (width > kMaxJpegSide || height > kMaxJpegSide) {
    throw ImageError("JPEG pictures are at most " + std::to_string(kMaxJpegSide) +
                     " pixels wide and high");
  }
  return std::make_unique<JpegWriter>(path, width, height, resolution, stage);
}

}  // namespace lustrowidy
