// Reading whole picture files and replacing files through a temporary file and a rename.
#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "image_error.h"
#include "large_buffer.h"

namespace lustrowidy {
namespace {

[[noreturn]] void FailOpen(const std::string& path, int error) {
  throw ImageError("Cannot open file \"" + FullPathName(path) + "\". " + std::strerror(error));
}

[[noreturn]] void FailCreate(const std::string& path, int error) {
  throw ImageError("Cannot create file \"" + FullPathName(path) + "\". " + std::strerror(error));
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

}  // namespace

std::string FullPathName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

std::string ExtensionOf(const std::string& path) {
  const std::size_t nameStart = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return {};
  return path.substr(dot + 1);
}

bool ExtensionIs(const std::string& extension, const char* lowercase) {
  if (extension.size() != std::strlen(lowercase)) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowercase[i]) return false;
  }
  return true;
}

void CheckReadable(const std::string& path) { OpenForReading(path); }

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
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

int WriteParts(int fd, const WritePart* parts, int count) {
  constexpr int kBatch = 64;
  iovec batch[kBatch];
  while (count > 0) {
    const int n = count < kBatch ? count : kBatch;
    for (int k = 0; k < n; ++k) batch[k] = {const_cast<void*>(parts[k].data), parts[k].size};
    iovec* pending = batch;
    int left = n;
    while (left > 0) {
      ssize_t written = ::writev(fd, pending, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      while (left > 0 && static_cast<std::size_t>(written) >= pending->iov_len) {
        written -= static_cast<ssize_t>(pending->iov_len);
        ++pending;
        --left;
      }
      if (left > 0) {
        pending->iov_base = static_cast<std::uint8_t*>(pending->iov_base) + written;
        pending->iov_len -= static_cast<std::size_t>(written);
      }
    }
    parts += n;
    count -= n;
  }
  return 0;
}

void WriteFileSafely(const std::string& path, const std::function<int(int fd)>& writeContent) {
  // A link is replaced through: the file it names receives the content.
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
  try {
    failure = writeContent(file.get());
  } catch (...) {
    file.close();
    ::unlink(temporary.c_str());
    throw;
  }
  if (failure == 0 && ::fsync(file.get()) != 0) failure = errno;
  const int closeFailure = file.close();
  if (failure == 0) failure = closeFailure;
  if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    FailCreate(path, failure);
  }
}

}  // namespace lustrowidy
