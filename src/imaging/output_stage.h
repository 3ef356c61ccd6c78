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
  // anything but a file or a link since its check is refused.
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
  std::vector<Completed> files_;

  void release(Completed& file) noexcept;
};

}  // namespace lustrowidy
