// Loading pictures by file-name extension and saving them safely as BMP files.
#include "picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bmp_codec.h"
#include "image_error.h"
#include "large_buffer.h"

namespace lustrowidy {
namespace {

// Messages name the file by its full path, as the user's file dialogs show it.
std::string FullPathName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

[[noreturn]] void FailOpen(const std::string& path, int error) {
  throw ImageError("Cannot open file \"" + FullPathName(path) + "\". " + std::strerror(error));
}

[[noreturn]] void FailCreate(const std::string& path, int error) {
  throw ImageError("Cannot create file \"" + FullPathName(path) + "\". " + std::strerror(error));
}

// The letters after the last full stop of the file name (not of a folder name), as written.
std::string ExtensionOf(const std::string& path) {
  const std::size_t nameStart = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return {};
  return path.substr(dot + 1);
}

bool SameLetters(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, returning 0 or the error number.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

FileDescriptor OpenForReading(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) FailOpen(path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) FailOpen(path, errno);
  if (S_ISDIR(info.st_mode)) FailOpen(path, EISDIR);
  return file;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  FileDescriptor file = OpenForReading(path);
  std::vector<std::uint8_t> bytes;
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    detail::AdviseHugePages(bytes.data(), bytes.capacity());
  }
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ImageError(kStreamReadErrorMessage);
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

bool WriteAll(int fd, iovec* parts, int count) {
  while (count > 0) {
    ssize_t written = ::writev(fd, parts, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    while (count > 0 && static_cast<std::size_t>(written) >= parts->iov_len) {
      written -= static_cast<ssize_t>(parts->iov_len);
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<std::uint8_t*>(parts->iov_base) + written;
      parts->iov_len -= static_cast<std::size_t>(written);
    }
  }
  return true;
}

// Writes the BMP file: the headers, then the raster's rows bottom-up straight from the bitmap,
// so a save needs no second copy of the picture in memory.
bool WriteBmp(int fd, const Bitmap& bitmap) {
  if (bitmap.empty()) return true;
  std::array<std::uint8_t, kBmpHeadersSize> headers = BmpHeaders(bitmap);
  constexpr int kBatch = 256;
  iovec parts[kBatch + 1];
  int count = 0;
  parts[count++] = {headers.data(), headers.size()};
  for (int y = bitmap.height(); y-- > 0;) {
    parts[count++] = {const_cast<std::uint8_t*>(bitmap.row(y)),
                      static_cast<std::size_t>(bitmap.stride())};
    if (count == kBatch || y == 0) {
      if (!WriteAll(fd, parts, count)) return false;
      count = 0;
    }
  }
  return true;
}

}  // namespace

void LoadPictureFromFile(Bitmap& target, const std::string& path) {
  const std::string extension = ExtensionOf(path);
  if (SameLetters(extension, "bmp")) {
    Bitmap loaded = DecodeBmp(ReadAll(path));
    target = std::move(loaded);
    return;
  }
  // Icons, metafiles and TIFF images are accepted but never kept: the slot becomes empty.
  for (const char* ignored : {"ico", "wmf", "emf", "tif", "tiff"}) {
    if (SameLetters(extension, ignored)) {
      OpenForReading(path);
      target = Bitmap();
      return;
    }
  }
  throw ImageError("Unknown picture file extension (." + extension + ")");
}

void SavePictureToFile(const Bitmap& bitmap, const std::string& path) {
  // A link is replaced through: the file it names receives the picture.
  std::string target = path;
  std::error_code error;
  if (std::filesystem::is_symlink(path, error)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (!error) target = resolved.string();
  }
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) FailCreate(path, EISDIR);
    // The rename below would replace even a read-only file; refuse as a direct write would.
    if (::access(target.c_str(), W_OK) != 0) FailCreate(path, errno);
  }

  static std::atomic<unsigned> counter{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) FailCreate(path, errno);
  FileDescriptor file(fd);
  if (exists) ::fchmod(file.get(), existing.st_mode & 07777);  // keep the file's permissions

  int failure = 0;
  if (!WriteBmp(file.get(), bitmap) || ::fsync(file.get()) != 0) failure = errno;
  const int closeFailure = file.close();
  if (failure == 0) failure = closeFailure;
  if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    FailCreate(path, failure);
  }
}

}  // namespace lustrowidy
