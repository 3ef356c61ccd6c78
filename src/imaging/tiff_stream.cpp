// libtiff's input and output procedures and its per-file message handlers.
#include "tiff_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lustrowidy::detail {
namespace {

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

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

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

tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size) {
  TiffMemory& memory = MemoryOf(handle);
  if (size <= 0 || memory.position >= memory.bytes.size()) return 0;
  const std::uint64_t left = memory.bytes.size() - memory.position;
  const std::uint64_t count = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size));
  std::memcpy(buffer, memory.bytes.data() + memory.position, count);
  memory.position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) {
  return -1;
}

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

tmsize_t ReadFile(thandle_t handle, void* buffer, tmsize_t size) {
  TiffOutput& output = OutputOf(handle);
  ssize_t got;
  do {
    got = ::read(output.fd, buffer, static_cast<std::size_t>(size));
  } while (got < 0 && errno == EINTR);
  return got;
}

tmsize_t WriteFile(thandle_t handle, void* buffer, tmsize_t size) {
  TiffOutput& output = OutputOf(handle);
  const auto* data = static_cast<const std::uint8_t*>(buffer);
  tmsize_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(output.fd, data + done, static_cast<std::size_t>(size - done));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      if (output.error == 0) output.error = errno;
      return -1;
    }
    done += wrote;
  }
  return done;
}

toff_t SeekFile(thandle_t handle, toff_t offset, int whence) {
  TiffOutput& output = OutputOf(handle);
  const off_t position = ::lseek(output.fd, static_cast<off_t>(offset), whence);
  if (position < 0) {
    if (output.error == 0) output.error = errno;
    return static_cast<toff_t>(-1);
  }
  return static_cast<toff_t>(position);
}

toff_t SizeOfFile(thandle_t handle) {
  struct stat info {};
  return ::fstat(OutputOf(handle).fd, &info) == 0 ? static_cast<toff_t>(info.st_size) : 0;
}

int MapNothing(thandle_t, void**, toff_t*) {
  return 0;
}

}  // namespace

TiffHandle OpenTiffInMemory(TiffMemory& memory, TiffMessages& messages,
                            std::int64_t maxAllocation) {
  const auto options = Options(messages);
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(maxAllocation));
  return TiffHandle(TIFFClientOpenExt("picture", "r", &memory, ReadMemory, RefuseWrite, SeekMemory,
                                      CloseNothing, SizeOfMemory, MapMemory, UnmapNothing,
                                      options.get()));
}

TiffHandle CreateTiff(TiffOutput& output, bool big, TiffMessages& messages) {
  const auto options = Options(messages);
  if (options == nullptr) return nullptr;
  return TiffHandle(TIFFClientOpenExt("picture", big ? "w8" : "w", &output, ReadFile, WriteFile,
                                      SeekFile, CloseNothing, SizeOfFile, MapNothing, UnmapNothing,
                                      options.get()));
}

}  // namespace lustrowidy::detail
