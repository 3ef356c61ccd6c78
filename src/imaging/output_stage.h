// The files of one job (a print, its preview and its report) put in place together: each is
// written whole to its temporary first, and only when all are written are they renamed over
// their names, so that a failure or a signal anywhere leaves every existing file as it was.
#pragma once

#include <string>
#include <vector>

namespace lustrowidy {

class OutputStage {
 public:
  OutputStage() = default;
  OutputStage(const OutputStage&) = delete;
  OutputStage& operator=(const OutputStage&) = delete;
  // Removes the temporaries of the files not put in place.
  ~OutputStage();

  // Renames every completed file over its name, all or none: signals wait meanwhile, and a rename
  // that fails puts back those before it (where the file system can swap two names; elsewhere a
  // file already renamed stays) and throws ImageError "Cannot create file". A name that became
  // anything but a file or a link since its check is refused. Should putting a file back fail
  // too, its old content stays under the temporary's name, never removed, and the message says
  // where it is.
  void commit();

  // A completed temporary, handed over by ReplacingFile::commit(): the folder's descriptor and
  // the slot in the table of temporaries are the stage's from then on.
  struct Completed {
    int folder;
    std::string temporary;
    std::string name;
    std::string path;  // for messages
    int slot;
  };
  void adopt(Completed file);

 private:
  // How commit() put a file in place: not yet, under a new name, by exchanging the two names (the
  // old file then waits under the temporary's), or by a plain rename that cannot be undone.
  enum class Placed { No, New, Exchanged, Replaced };

  std::vector<Completed> files_;

  void release(Completed& file) noexcept;
  // Undoes the renames of the first `count` files, last first; returns what could not be undone,
  // as sentences for the message, empty when all was.
  std::string putBack(std::size_t count, const std::vector<Placed>& placed);
};

// The call the stage renames with: renameat2, unless a test put one in its place to make a
// chosen rename fail. Returns the call it replaces.
using RenameCall = int (*)(int, const char*, int, const char*, unsigned int);
RenameCall ReplaceStageRenameForTesting(RenameCall call) noexcept;

}  // namespace lustrowidy
