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

void CheckReadable(const std::string& path) {
  OpenForReading(path);
}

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

ReplacingFile::ReplacingFile(const std::string& path) : path_(path), target_(path) {
  // A link is replaced through: the file it names receives the content.
  std::error_code error;
  if (std::filesystem::is_symlink(path, error)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (!error) target_ = resolved.string();
  }
  struct stat existing {};
  targetExists_ = ::stat(target_.c_str(), &existing) == 0;
  if (targetExists_) {
    if (S_ISDIR(existing.st_mode)) FailCreate(path_, EISDIR);
    // The rename would replace even a read-only file; refuse as a direct write would.
    if (::access(target_.c_str(), W_OK) != 0) FailCreate(path_, errno);
  }

  static std::atomic<unsigned> counter{0};
  std::string temporary;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary = target_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) FailCreate(path_, errno);
  temporary_ = temporary;
  if (targetExists_) ::fchmod(fd_, existing.st_mode & 07777);  // keep the file's permissions
}

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacingFile::fail(int error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
  temporary_.clear();
  FailCreate(path_, error);
}

void ReplacingFile::commit() {
  if (::fsync(fd_) != 0) fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

void WriteFileSafely(const std::string& path, const std::function<int(int fd)>& writeContent) {
  ReplacingFile file(path);
  if (const int failure = writeContent(file.fd()); failure != 0) file.fail(failure);
  file.commit();
}

}  // namespace lustrowidy
