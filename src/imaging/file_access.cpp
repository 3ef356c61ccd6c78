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
#include <climits>  // IOV_MAX, NAME_MAX
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "image_error.h"
#include "large_buffer.h"
#include "output_stage.h"
#include "temporary_files.h"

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

FolderAndName SplitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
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

ReplacingFile::ReplacingFile(const std::string& path, OutputStage* stage)
    : path_(path), stage_(stage) {
  std::string target = path;
  if (!stage) {
    // A classic save goes through a link: the file it names receives the content.
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
      const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
      if (!error) target = resolved.string();
    }
  }
  open(target);
}

void ReplacingFile::open(const std::string& target) {
  // A constructor that throws runs no destructor: the folder opened so far is closed here.
  try {
    openIn(target);
  } catch (...) {
    if (folder_ >= 0) ::close(std::exchange(folder_, -1));
    throw;
  }
}

void ReplacingFile::openIn(const std::string& target) {
  FolderAndName split = SplitPath(target);
  const std::string folder = std::move(split.folder);
  name_ = std::move(split.name);
  if (name_.empty() || name_ == "." || name_ == "..") FailCreate(path_, EISDIR);
  // The folder stays open: the temporary, the rename and a signal's clean-up all go through it,
  // whatever happens to the path meanwhile, and no path grows past the system's limit.
  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) FailCreate(path_, errno);

  struct stat existing {};
  if (::fstatat(folder_, name_.c_str(), &existing, 0) == 0) {
    targetExists_ = true;
    if (S_ISDIR(existing.st_mode)) FailCreate(path_, EISDIR);
    if (!S_ISREG(existing.st_mode)) {
      const char* kind = S_ISFIFO(existing.st_mode)   ? "a named pipe"
                         : S_ISSOCK(existing.st_mode) ? "a socket"
                                                      : "a device";
      throw ImageError("Cannot create file \"" + FullPathName(path_) + "\". It is " + kind +
                       ", not a regular file, and is never replaced");
    }
    // The rename would replace even a read-only file; refuse as a direct write would.
    if (::faccessat(folder_, name_.c_str(), W_OK, 0) != 0) FailCreate(path_, errno);
  } else if (errno != ENOENT) {
    FailCreate(path_, errno);
  } else if (::fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    targetExists_ = true;  // a link to no file: the name is still replaced
    existing.st_mode = 0;
  }

  // The temporary's name is the target's and a suffix, the target's part cut (at a character's
  // start) so that the whole stays within the folder's longest name.
  const long longest = ::fpathconf(folder_, _PC_NAME_MAX);
  const std::size_t limit = longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    const std::string suffix =
        ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::string temporary = name_;
    if (temporary.size() + suffix.size() > limit) {
      temporary.resize(limit > suffix.size() ? limit - suffix.size() : 0);
      while (!temporary.empty() && (static_cast<unsigned char>(temporary.back()) & 0xC0) == 0x80)
        temporary.pop_back();
      if (!temporary.empty() && static_cast<unsigned char>(temporary.back()) >= 0xC0)
        temporary.pop_back();
    }
    temporary += suffix;
    // Made and entered in the table while the cleanup signals wait (on every thread), so that a
    // signal finds the file in the table as soon as it exists, and never finds the name in the
    // table when the name belongs to a file made by someone else (EEXIST).
    int error = 0;
    {
      const DeferredSignals held;
      fd_ = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        slot_ = RegisterTemporary(folder_, temporary.c_str());
      } else {
        error = errno;
      }
    }
    if (fd_ >= 0) {
      temporary_ = std::move(temporary);
      break;
    }
    if (error != EEXIST) FailCreate(path_, error);
  }
  if (fd_ < 0) FailCreate(path_, EEXIST);
  if (existing.st_mode != 0) ::fchmod(fd_, existing.st_mode & 07777);  // keep the permissions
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
  removeTemporary();
}

void ReplacingFile::removeTemporary() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  UnregisterTemporary(std::exchange(slot_, -1));
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
}

void ReplacingFile::fail(int error) {
  removeTemporary();
  FailCreate(path_, error);
}

void ReplacingFile::commit() {
  if (!targetExists_ && !stage_) {
    // No file of that name: there is nothing a crash could destroy, so the new file goes into
    // place without waiting for the disk. Should one have appeared meanwhile, the rename
    // refuses to replace it, and the synced path below takes over.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) fail(errno);
    if (::renameat2(folder_, temporary_.c_str(), folder_, name_.c_str(), RENAME_NOREPLACE) == 0) {
      temporary_.clear();
      removeTemporary();
      return;
    }
    fd_ = ::openat(folder_, temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail(errno);
    targetExists_ = true;
  }
  // Replacing a file: the new content must be on the disk before the rename makes it the file,
  // or a crash could leave the name with neither the old content nor the new.
  if (targetExists_ && ::fsync(fd_) != 0) fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
  if (stage_) {
    // The stage owns the folder, the temporary and its slot from here on.
    stage_->adopt({std::exchange(folder_, -1), std::exchange(temporary_, {}), name_, path_,
                   std::exchange(slot_, -1)});
    return;
  }
  if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) fail(errno);
  temporary_.clear();
  removeTemporary();
}

}  // namespace lustrowidy
