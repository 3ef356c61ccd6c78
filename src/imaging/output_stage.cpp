// Putting a job's files in place: a rename for a new name, an exchange of the two names for a
// replaced one (the old file then waits under the temporary's name until every rename is done),
// so that any rename that fails can be undone.
#include "output_stage.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_access.h"
#include "image_error.h"
#include "temporary_files.h"

namespace lustrowidy {
namespace {

enum class Placed { No, New, Exchanged, Replaced };

}  // namespace

OutputStage::~OutputStage() {
  for (Completed& file : files_) {
    ::unlinkat(file.folder, file.temporary.c_str(), 0);
    release(file);
  }
}

void OutputStage::adopt(Completed file) {
  try {
    files_.push_back(std::move(file));
  } catch (...) {
    ::unlinkat(file.folder, file.temporary.c_str(), 0);
    release(file);
    throw;
  }
}

void OutputStage::release(Completed& file) noexcept {
  UnregisterTemporary(file.slot);
  file.slot = -1;
  if (file.folder >= 0) ::close(file.folder);
  file.folder = -1;
}

void OutputStage::commit() {
  const DeferredSignals deferred;
  std::vector<Placed> placed(files_.size(), Placed::No);
  for (std::size_t k = 0; k < files_.size(); ++k) {
    const Completed& file = files_[k];
    const char* from = file.temporary.c_str();
    const char* to = file.name.c_str();
    int error = 0;
    struct stat now {};
    bool present = ::fstatat(file.folder, to, &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (present && !S_ISREG(now.st_mode) && !S_ISLNK(now.st_mode)) {
      error = S_ISDIR(now.st_mode) ? EISDIR : EEXIST;
    } else if (!present) {
      if (::renameat2(file.folder, from, file.folder, to, RENAME_NOREPLACE) == 0) {
        placed[k] = Placed::New;
      } else if (errno == EEXIST) {
        present = true;  // made meanwhile: replaced as any other
      } else {
        error = errno;
      }
    }
    if (present && error == 0) {
      if (::renameat2(file.folder, from, file.folder, to, RENAME_EXCHANGE) == 0) {
        placed[k] = Placed::Exchanged;
      } else if ((errno == EINVAL || errno == ENOSYS) &&
                 ::renameat(file.folder, from, file.folder, to) == 0) {
        placed[k] = Placed::Replaced;  // a file system that cannot exchange: no way back
      } else {
        error = errno;
      }
    }
    if (error != 0) {
      // Put back what was placed, last first; the temporaries then go with the stage.
      for (std::size_t j = k; j-- > 0;) {
        const Completed& back = files_[j];
        if (placed[j] == Placed::New) {
          ::renameat2(back.folder, back.name.c_str(), back.folder, back.temporary.c_str(),
                      RENAME_NOREPLACE);
        } else if (placed[j] == Placed::Exchanged) {
          ::renameat2(back.folder, back.temporary.c_str(), back.folder, back.name.c_str(),
                      RENAME_EXCHANGE);
        }
      }
      throw ImageError("Cannot create file \"" + FullPathName(file.path) + "\". " +
                       std::strerror(error));
    }
  }
  // Every file in place: the old ones, now under the temporaries' names, go.
  for (std::size_t k = 0; k < files_.size(); ++k) {
    if (placed[k] == Placed::Exchanged) {
      ::unlinkat(files_[k].folder, files_[k].temporary.c_str(), 0);
    }
    release(files_[k]);
  }
  files_.clear();
}

}  // namespace lustrowidy
