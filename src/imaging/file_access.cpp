// Reading whole picture files and replacing files through a temporary file and a rename.
#include "file_access.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>  // IOV_MAX
#include <cstring>
#include <filesystem>
#include <utility>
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

[[noreturn]] void FailOpen(const std::string& path, const char* reason) {
  throw ImageError("Cannot open file \"" + FullPathName(path) + "\". " + reason);
}

// Refuses what a picture cannot be read from, from what stat says of it.
void CheckKind(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) FailOpen(path, EISDIR);
  if (!S_ISREG(info.st_mode)) FailOpen(path, "Not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > kMaxPictureFileBytes) FailOpen(path, EFBIG);
}

// Moves every byte of the parts through transfer(batch, n), a call like readv or writev on n
// iovecs, in batches of as many iovecs as one call takes, going on after partial transfers and
// interruptions. Returns 0, the error number of a failed call, or -1 when a call moved nothing
// (the end of the file, for reading).
template <typename Part, typename Transfer>
int TransferParts(const Part* parts, int count, Transfer transfer) {
  constexpr int kBatch = IOV_MAX;
  iovec batch[kBatch];
  while (count > 0) {
    const int n = count < kBatch ? count : kBatch;
    for (int k = 0; k < n; ++k) batch[k] = {const_cast<void*>(parts[k].data), parts[k].size};
    iovec* pending = batch;
    int left = n;
    while (left > 0) {
      ssize_t done = transfer(pending, left);
      if (done < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (done == 0) return -1;
      while (left > 0 && static_cast<std::size_t>(done) >= pending->iov_len) {
        done -= static_cast<ssize_t>(pending->iov_len);
        ++pending;
        --left;
      }
      if (left > 0) {
        pending->iov_base = static_cast<std::uint8_t*>(pending->iov_base) + done;
        pending->iov_len -= static_cast<std::size_t>(done);
      }
    }
    parts += n;
    count -= n;
  }
  return 0;
}

// Where a save replaces a file, it starts the disk writing each time this much more is written.
constexpr std::uint64_t kWriteBehindBytes = std::uint64_t{1} << 20;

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

PictureInput::PictureInput(const std::string& path) : path_(path) {
  // Looked at before opening: opening a device or a pipe may itself block or have effects.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) FailOpen(path, errno);
  CheckKind(path, info);
  // Non-blocking, so that a pipe put in the file's place meanwhile cannot hold the open.
  struct Opened {
    int fd;
    ~Opened() {
      if (fd >= 0) ::close(fd);
    }
  } opened{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (opened.fd < 0) FailOpen(path, errno);
  if (::fstat(opened.fd, &info) != 0) FailOpen(path, errno);
  CheckKind(path, info);
  fd_ = std::exchange(opened.fd, -1);
  size_ = static_cast<std::uint64_t>(info.st_size);
}

PictureInput::~PictureInput() {
  ::close(fd_);
}

std::vector<std::uint8_t> PictureInput::readAll() {
  // Sized by the file, so one large read fills it; the hint comes before the first touch.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(size_) + 1);
  detail::AdviseHugePages(bytes.data(), bytes.capacity());
  bytes.resize(static_cast<std::size_t>(size_) + 1);  // one byte more shows a file that grew
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > kMaxPictureFileBytes) FailOpen(path_, EFBIG);
      bytes.resize(std::min<std::uint64_t>(2 * bytes.size(), kMaxPictureFileBytes + 1));
    }
    const ssize_t got = ::read(fd_, bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ImageError(kStreamReadErrorMessage);
    }
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

void PictureInput::readAt(std::uint64_t offset, const ReadPart* parts, int count) {
  const int failure = TransferParts(parts, count, [this, &offset](const iovec* batch, int n) {
    const ssize_t done = ::preadv(fd_, batch, n, static_cast<off_t>(offset));
    if (done > 0) offset += static_cast<std::uint64_t>(done);
    return done;
  });
  if (failure != 0) throw ImageError(kStreamReadErrorMessage);
}

void CheckReadable(const std::string& path) {
  PictureInput file(path);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  return PictureInput(path).readAll();
}

int WriteParts(int fd, const WritePart* parts, int count) {
  return TransferParts(parts, count,
                       [fd](const iovec* batch, int n) { return ::writev(fd, batch, n); });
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

int ReplacingFile::write(const WritePart* parts, int count) {
  while (count > 0) {
    int n = 0;
    std::uint64_t bytes = 0;
    while (n < count && (n == 0 || bytes < kWriteBehindBytes)) bytes += parts[n++].size;
    if (const int failure = WriteParts(fd_, parts, n)) return failure;
    wrote(position_, bytes);
    position_ += bytes;
    parts += n;
    count -= n;
  }
  return 0;
}

int ReplacingFile::writeAt(const void* data, std::size_t size, std::uint64_t offset) {
  const std::uint64_t start = offset;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t left = size; left > 0;) {
    const ssize_t done = ::pwrite(fd_, bytes, left, static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += done;
    left -= static_cast<std::size_t>(done);
    offset += static_cast<std::uint64_t>(done);
  }
  wrote(start, size);
  return 0;
}

void ReplacingFile::wrote(std::uint64_t offset, std::uint64_t size) {
  if (!targetExists_) return;  // nothing will wait for the disk
  if (offset == pendingEnd_) {
    pendingEnd_ += size;
  } else if (offset + size == pendingStart_) {
    pendingStart_ = offset;
  } else {
    startWriteback();
    pendingStart_ = offset;
    pendingEnd_ = offset + size;
  }
  if (pendingEnd_ - pendingStart_ >= kWriteBehindBytes) startWriteback();
}

void ReplacingFile::startWriteback() {
  // Only a start: the range goes to the disk while the writer goes on. commit()'s fsync still
  // waits for all of it, and reports any failure.
  if (pendingEnd_ > pendingStart_) {
    ::sync_file_range(fd_, static_cast<off_t>(pendingStart_),
                      static_cast<off_t>(pendingEnd_ - pendingStart_), SYNC_FILE_RANGE_WRITE);
  }
  pendingStart_ = pendingEnd_;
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
  if (!targetExists_) {
    // No file of that name: there is nothing a crash could destroy, so the new file goes into
    // place without waiting for the disk. Should one have appeared meanwhile, the rename
    // refuses to replace it, and the synced path below takes over.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) fail(errno);
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) ==
        0) {
      temporary_.clear();
      return;
    }
    fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail(errno);
  }
  // Replacing a file: the new content must be on the disk before the rename makes it the file,
  // or a crash could leave the name with neither the old content nor the new.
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
