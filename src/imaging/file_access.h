// Reading picture files whole and replacing files safely: the file-system side of loading and
// saving, shared by every picture format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lustrowidy {

// The file name as messages show it: the absolute, normalised path.
std::string FullPathName(const std::string& path);

// The letters after the last full stop of the file name (not of a folder name), as written;
// empty when there is none.
std::string ExtensionOf(const std::string& path);

// A path as the folder a file of that name lies in ("." for a bare name, "/" at the root) and
// the name in it (empty when the path ends with a slash).
struct FolderAndName {
  std::string folder;
  std::string name;
};
FolderAndName SplitPath(const std::string& path);

// True when the extension equals `lowercase` without regard to letter case.
bool ExtensionIs(const std::string& extension, const char* lowercase);

// The most bytes a picture file is read to: generous for every legitimate file of a picture of
// up to 2^28 pixels (the raster's cap) in the formats the readers take. The widest pixel on file
// is 16 bytes: four 32-bit samples, or five 16-bit samples (CMYK and alpha in TIFF) with room
// for a compression that expands incompressible data; 16-bit RGBA in PNG needs 8 bytes and a
// filter byte a row, 32-bit BMP 4, lossless WebP about 4, and a JPEG of noise at quality 100
// without subsampling stays under 8. One GiB more covers headers, colour tables, profiles and
// metadata. Anything longer is no picture the program could hold, or an endless source.
inline constexpr std::uint64_t kMaxPictureFileBytes =
    (std::uint64_t{1} << 28) * 16 + (std::uint64_t{1} << 30);

// A picture file open for reading. Only a regular file is opened: a device, a pipe or a socket
// (also behind a link) could feed a reader forever or block it, so it is refused before it is
// opened. Failures throw ImageError "Cannot open file "%s". %s": the system's text for the cause,
// "Is a directory", "Not a regular file", or "File too large" past kMaxPictureFileBytes.
class PictureInput {
 public:
  explicit PictureInput(const std::string& path);
  PictureInput(const PictureInput&) = delete;
  PictureInput& operator=(const PictureInput&) = delete;
  ~PictureInput();

  // The size the file had when it was opened.
  std::uint64_t size() const noexcept { return size_; }

  // The whole content, read to its end but never past kMaxPictureFileBytes. Throws "Stream read
  // error" when reading fails, and "File too large" when the file grows past the bound.
  std::vector<std::uint8_t> readAll();

  // Fills the parts, in their order, from the bytes at offset on, in as few reads as the system
  // allows. Throws "Stream read error" when reading fails or the file ends first.
  struct ReadPart {
    void* data;
    std::size_t size;
  };
  void readAt(std::uint64_t offset, const ReadPart* parts, int count);

 private:
  std::string path_;  // as the caller named it, for messages
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Opens the file for reading and closes it again: fails as PictureInput does.
void CheckReadable(const std::string& path);

// The whole content of a picture file: PictureInput(path).readAll().
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Writes all bytes of the given parts to fd, going on after partial writes and interruptions.
// Returns 0, or the error number of the write that failed.
struct WritePart {
  const void* data;
  std::size_t size;
};
int WriteParts(int fd, const WritePart* parts, int count);

class OutputStage;

// A file being written in place of the file at path. The bytes go to a temporary file beside
// the target, which commit() renames over the target, so a failed or interrupted save leaves an
// existing file whole; where it replaces a file, the content is synced to the disk before the
// rename, so that not even a crash of the system can lose both versions. A replaced file keeps
// its permissions. Destroyed without commit(), it removes the temporary file, and a signal
// handled by SignalCleanup removes it too (it is in the table of temporary_files.h). The
// temporary's name is the target's with ".tmpPID-N" after it, the target's part shortened
// where the whole would pass the folder's longest name. Only a regular file is replaced: a
// device, a named pipe or a socket of that name is refused, never replaced. Failures throw
// ImageError "Cannot create file "%s". %s".
//
// Without a stage (a save of the classic window), a link is written through: the file it names
// receives the content. With a stage (the files of one print), the name itself is replaced, link
// or not, and commit() only completes the file: the stage puts it in place with the others.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& path, OutputStage* stage = nullptr);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // The temporary file, open for writing.
  int fd() const noexcept { return fd_; }
  // Write the parts at the file's position (after what write() wrote before), or size bytes at
  // offset, as WriteParts does; return 0 or the error number for fail(). Where a file is
  // replaced, each MiB written goes to the disk at once (write-behind), so that commit() has
  // little left to wait for; writes straight to fd() get no such start.
  int write(const WritePart* parts, int count);
  int writeAt(const void* data, std::size_t size, std::uint64_t offset);
  // Throws "Cannot create file" with the error number of a failed write.
  [[noreturn]] void fail(int error);
  // Closes the temporary file and renames it over the target (or hands it to the stage), synced
  // first where it replaces a file.
  void commit();

 private:
  std::string path_;       // as the caller named it, for messages
  OutputStage* stage_;     // null: put in place by commit()
  int folder_ = -1;        // the target's folder, open
  std::string name_;       // the target's name in it
  std::string temporary_;  // the temporary's name in it; empty once renamed or removed
  int slot_ = -1;          // in the table of temporaries
  int fd_ = -1;
  bool targetExists_ = false;
  std::uint64_t position_ = 0;  // where write() goes on
  // Written bytes not yet handed to the disk: [pendingStart_, pendingEnd_).
  std::uint64_t pendingStart_ = 0;
  std::uint64_t pendingEnd_ = 0;

  void open(const std::string& target);
  void openIn(const std::string& target);  // open's work; open closes the folder if it throws
  void removeTemporary() noexcept;
  void wrote(std::uint64_t offset, std::uint64_t size);
  void startWriteback();
};

}  // namespace lustrowidy
