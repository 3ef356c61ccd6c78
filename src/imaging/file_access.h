// Reading picture files whole and replacing files safely: the file-system side of loading and
// saving, shared by every picture format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lustrowidy {

// The file name as messages show it: the absolute, normalised path.
std::string FullPathName(const std::string& path);

// The letters after the last full stop of the file name (not of a folder name), as written;
// empty when there is none.
std::string ExtensionOf(const std::string& path);

// True when the extension equals `lowercase` without regard to letter case.
bool ExtensionIs(const std::string& extension, const char* lowercase);

// Opens the file for reading and closes it again: fails as a read would when it cannot be
// opened. Throws ImageError "Cannot open file "%s". %s".
void CheckReadable(const std::string& path);

// The whole content of a file. Throws ImageError "Cannot open file "%s". %s" when it cannot be
// opened (a folder included) and "Stream read error" when reading fails.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// A file being written in place of the file at path. The bytes go to a temporary file beside
// the target (through a link: beside the file it names), which commit() syncs and renames over
// the target, so a failed or interrupted save leaves an existing file whole; a replaced file
// keeps its permissions. Destroyed without commit(), it removes the temporary file. Failures
// throw ImageError "Cannot create file "%s". %s".
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& path);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // The temporary file, open for writing.
  int fd() const noexcept { return fd_; }
  // Throws "Cannot create file" with the error number of a failed write.
  [[noreturn]] void fail(int error);
  // Syncs, closes and renames the temporary file over the target.
  void commit();

 private:
  std::string path_;       // as the caller named it, for messages
  std::string target_;     // the file that is replaced
  std::string temporary_;  // empty once renamed or removed
  int fd_ = -1;
  bool targetExists_ = false;
};

// Replaces the file at path with what writeContent writes to the descriptor it is given, through
// a ReplacingFile. writeContent returns 0 when everything was written, or the error number of a
// failed write; it may also throw, and the exception then propagates. On any failure the
// temporary file is removed.
void WriteFileSafely(const std::string& path, const std::function<int(int fd)>& writeContent);

// Writes all bytes of the given parts to fd, going on after partial writes and interruptions.
// Returns 0, or the error number of the write that failed.
struct WritePart {
  const void* data;
  std::size_t size;
};
int WriteParts(int fd, const WritePart* parts, int count);

}  // namespace lustrowidy
