// libtiff's input and output procedures and its per-file message handlers.
#include "tiff_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lustrowidy::detail {
namespace {

// Installed as the per-file error handler: only the first message is kept, formatted into at most
// 511 characters (vsnprintf cuts longer text), and prefixed with the module name when libtiff
// gives a non-empty one. Later errors, which often follow from the first, never replace it.
int KeepFirstError(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
  auto& messages = *static_cast<TiffMessages*>(user);
  if (messages.firstError.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    messages.firstError = module != nullptr && *module != '\0' ? std::string(module) + ": " + text
                                                               : std::string(text);
  }
  return 1;  // handled: libtiff's global handler, which prints, is not called
}

// Warnings are dropped. Returning 1 tells libtiff they were handled, so nothing is printed and
// nothing is kept.
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Both kinds of message go to the handlers above. The address of messages becomes the error
// handler's user data, so messages must outlive any handle opened with these options. A null
// result (allocation failed) is treated by callers as a failed open.
std::unique_ptr<TIFFOpenOptions, OptionsDeleter> Options(TiffMessages& messages) {
  std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  if (options != nullptr) {
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepFirstError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
  }
  return options;
}

TiffMemory& MemoryOf(thandle_t handle) {
  return *static_cast<TiffMemory*>(handle);
}

// Copies up to size bytes from the current position and advances it. A non-positive size, or a
// position at or past the end, gives 0, which libtiff reads as end of file. Example: 100 bytes,
// position 90, size 32 copies 10 bytes and leaves the position at 100.
tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size) {
  TiffMemory& memory = MemoryOf(handle);
  if (size <= 0 || memory.position >= memory.bytes.size()) return 0;
  const std::uint64_t left = memory.bytes.size() - memory.position;
  const std::uint64_t count = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size));
  std::memcpy(buffer, memory.bytes.data() + memory.position, count);
  memory.position += count;
  return static_cast<tmsize_t>(count);
}

// The in-memory file is opened read-only, so any write is reported as failed.
tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) {
  return -1;
}

// SEEK_SET, and any other whence value, counts from 0. The offset is unsigned, so the only
// position refused is one that would pass UINT64_MAX; it is reported with libtiff's all-ones
// failure value.
toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
  TiffMemory& memory = MemoryOf(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = memory.position;
  if (whence == SEEK_END) base = memory.bytes.size();
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  memory.position = base + offset;  // past the end is allowed; reads there give nothing
  return memory.position;
}

int CloseNothing(thandle_t) {
  return 0;
}

toff_t SizeOfMemory(thandle_t handle) {
  return MemoryOf(handle).bytes.size();
}

// The span itself is handed over as the mapping, so strip reads point straight into the caller's
// bytes. The span must stay valid while the handle is open.
int MapMemory(thandle_t handle, void** base, toff_t* size) {
  TiffMemory& memory = MemoryOf(handle);
  // libtiff only reads through a mapping of a file opened for reading.
  *base = const_cast<std::uint8_t*>(memory.bytes.data());
  *size = memory.bytes.size();
  return 1;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

TiffOutput& OutputOf(thandle_t handle) {
  return *static_cast<TiffOutput*>(handle);
}

// pread reads at libtiff's own position, so the descriptor's offset is never used or moved. The
// read is retried while a signal interrupts it, and the position advances only by the bytes
// actually read.
tmsize_t ReadFile(thandle_t handle, void* buffer, tmsize_t size) {
  TiffOutput& output = OutputOf(handle);
  ssize_t got;
  do {
    got = ::pread(output.file->fd(), buffer, static_cast<std::size_t>(size),
                  static_cast<off_t>(output.position));
  } while (got < 0 && errno == EINTR);
  if (got > 0) output.position += static_cast<std::uint64_t>(got);
  return got;
}

// The first failing error number is kept for TiffFile to report; later ones are ignored, and -1
// tells libtiff that the write failed. size tracks the furthest byte written, so seeking back and
// rewriting never shrinks it.
tmsize_t WriteFile(thandle_t handle, void* buffer, tmsize_t size) {
  TiffOutput& output = OutputOf(handle);
  const int error = output.file->writeAt(buffer, static_cast<std::size_t>(size), output.position);
  if (error != 0) {
    if (output.error == 0) output.error = error;
    return -1;
  }
  output.position += static_cast<std::uint64_t>(size);
  output.size = std::max(output.size, output.position);
  return size;
}

// SEEK_END counts from the furthest byte written, not from the file on disk. The position may pass
// size; a write there then extends size.
toff_t SeekFile(thandle_t handle, toff_t offset, int whence) {
  TiffOutput& output = OutputOf(handle);
  const std::uint64_t base = whence == SEEK_CUR   ? output.position
                             : whence == SEEK_END ? output.size
                                                  : 0;
  output.position = base + offset;
  return output.position;
}

toff_t SizeOfFile(thandle_t handle) {
  return OutputOf(handle).size;
}

// Returning 0 means no mapping, so libtiff reads through ReadFile instead.
int MapNothing(thandle_t, void**, toff_t*) {
  return 0;
}

}  // namespace

// memory and messages must outlive the returned handle, because the callbacks and the error
// handler keep their addresses. "picture" is the file name libtiff uses in its messages.
TiffHandle OpenTiffInMemory(TiffMemory& memory, TiffMessages& messages,
                            std::int64_t maxAllocation) {
  const auto options = Options(messages);
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(maxAllocation));
  return TiffHandle(TIFFClientOpenExt("picture", "r", &memory, ReadMemory, RefuseWrite, SeekMemory,
                                      CloseNothing, SizeOfMemory, MapMemory, UnmapNothing,
                                      options.get()));
}

// The mode "w8" makes libtiff write BigTIFF, with 64-bit offsets; "w" writes classic TIFF.
TiffHandle CreateTiff(TiffOutput& output, bool big, TiffMessages& messages) {
  const auto options = Options(messages);
  if (options == nullptr) return nullptr;
  return TiffHandle(TIFFClientOpenExt("picture", big ? "w8" : "w", &output, ReadFile, WriteFile,
                                      SeekFile, CloseNothing, SizeOfFile, MapNothing, UnmapNothing,
                                      options.get()));
}

}  // namespace lustrowidy::detail
