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
#include <filesystem>
#include <utility>

#include "file_access.h"
#include "image_error.h"
#include "temporary_files.h"

namespace lustrowidy {
namespace {

RenameCall stageRename = [](int fromFolder, const char* from, int toFolder, const char* to,
                            unsigned int flags) {
  return ::renameat2(fromFolder, from, toFolder, to, flags);
};

// The full name of the temporary beside the file named `path`, for messages.
std::string TemporaryPathName(const std::string& path, const std::string& temporary) {
  return (std::filesystem::path(FullPathName(path)).parent_path() / temporary).string();
}

}  // namespace

RenameCall ReplaceStageRenameForTesting(RenameCall call) noexcept {
  return std::exchange(stageRename, call);
}

OutputStage::~OutputStage() {
  for (Completed& file : files_) {
    if (!file.temporary.empty()) ::unlinkat(file.folder, file.temporary.c_str(), 0);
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

std::string OutputStage::putBack(std::size_t count, const std::vector<Placed>& placed) {
  std::string failures;
  for (std::size_t j = count; j-- > 0;) {
    Completed& back = files_[j];
    const char* name = back.name.c_str();
    const char* temporary = back.temporary.c_str();
    if (placed[j] == Placed::New) {
      if (stageRename(back.folder, name, back.folder, temporary, RENAME_NOREPLACE) == 0) continue;
    } else if (placed[j] == Placed::Exchanged) {
      if (stageRename(back.folder, temporary, back.folder, name, RENAME_EXCHANGE) == 0) continue;
    } else {
      continue;
    }
    // Not undone: what the temporary's name holds now (the old file, for an exchange) must
    // outlive the stage and any signal, so it leaves the stage's care before anything else.
    const int error = errno;
    std::string kept = std::move(back.temporary);
    back.temporary.clear();
    release(back);
    try {
      if (placed[j] == Placed::Exchanged) {
        failures += " The old file \"" + FullPathName(back.path) + "\" could not be put back (" +
                    std::strerror(error) + "): it is kept as \"" +
                    TemporaryPathName(back.path, kept) + "\".";
      } else {
        failures += " The new file \"" + FullPathName(back.path) + "\" could not be taken back (" +
                    std::strerror(error) + ").";
      }
    } catch (...) {
      // The message goes without the sentence; the files are safe either way.
    }
  }
  return failures;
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
      if (stageRename(file.folder, from, file.folder, to, RENAME_NOREPLACE) == 0) {
        placed[k] = Placed::New;
      } else if (errno == EEXIST) {
        present = true;  // made meanwhile: replaced as any other
      } else {
        error = errno;
      }
    }
    if (present && error == 0) {
      if (stageRename(file.folder, from, file.folder, to, RENAME_EXCHANGE) == 0) {
        placed[k] = Placed::Exchanged;
      } else if ((errno == EINVAL || errno == ENOSYS) &&
                 stageRename(file.folder, from, file.folder, to, 0) == 0) {
        placed[k] = Placed::Replaced;  // a file system that cannot exchange: no way back
      } else {
        error = errno;
      }
    }
    if (error != 0) {
      // Put back what was placed; the temporaries then go with the stage.
      const std::string failures = putBack(k, placed);
      throw ImageError("Cannot create file \"" + FullPathName(file.path) + "\". " +
                       std::strerror(error) + (failures.empty() ? "" : "." + failures));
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
