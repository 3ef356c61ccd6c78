// Inside the imaging library only: libtiff over a file already in memory (for reading) or over
// the descriptor of a file being replaced (for writing), with its messages caught per file so
// that nothing is printed and the first error can be shown to the user.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "file_access.h"
#include "resolution.h"

namespace lustrowidy::detail {

struct TiffMessages {
  std::string firstError;  // "<function>: <what went wrong>", as libtiff words it
};

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// What libtiff reads from: the whole file, mapped so that uncompressed strips are not copied.
struct TiffMemory {
  std::span<const std::uint8_t> bytes;
  std::uint64_t position = 0;
};

// Opens the file's first directory, libtiff allocating at most maxAllocation bytes at once.
// Null on failure, with the reason in messages.
TiffHandle OpenTiffInMemory(TiffMemory& memory, TiffMessages& messages, std::int64_t maxAllocation);

// What libtiff writes to: a file being replaced, written where libtiff's position is.
struct TiffOutput {
  ReplacingFile* file = nullptr;
  std::uint64_t position = 0;  // where libtiff reads or writes next
  std::uint64_t size = 0;      // the bytes written so far, to the furthest
  int error = 0;               // the error number of the first write that failed
};

// Starts a TIFF file on output's file (BigTIFF when `big`, for pictures that may pass 4 GiB).
// Null on failure, with the reason in messages.
TiffHandle CreateTiff(TiffOutput& output, bool big, TiffMessages& messages);

// The written files' layout (tiff_writer.cpp): rows per strip (strips of about 256 KiB), whether
// a picture needs BigTIFF, and the fields of an 8-bit RGB picture compressed with Deflate and the
// horizontal predictor. SetTiffFields returns false when libtiff refuses one.
int TiffRowsPerStrip(int width, int height);
bool NeedsBigTiff(int width, int height);
bool SetTiffFields(TIFF* tiff, int width, int height, int rowsPerStrip,
                   const std::optional<Resolution>& resolution);

// A TIFF file being written in place of a path (see ReplacingFile): libtiff over it, its
// messages, and the fields SetTiffFields sets. Every failure throws ImageError ("TIFF encoder
// failed: <libtiff's first error>"), with the file marked failed when a write failed.
class TiffFile {
 public:
  TiffFile(const std::string& path, OutputStage* stage, int width, int height, int rowsPerStrip,
           const std::optional<Resolution>& resolution);

  TIFF* tiff() const noexcept { return tiff_.get(); }

  // Completes the file and moves it into place.
  void complete();

  [[noreturn]] void fail();

 private:
  ReplacingFile file_;
  TiffOutput output_;
  TiffMessages messages_;
  TiffHandle tiff_;
};

}  // namespace lustrowidy::detail
