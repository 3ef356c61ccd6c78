// Which file a name stands for, whatever links, folder links or spellings lead to it: two names
// of one file must not be written as if they were two files.
#pragma once

#include <sys/types.h>

#include <string>

namespace lustrowidy {

// An existing file is its device and inode (links followed, so a symbolic link, a hard link and
// any spelling of the path give the same identity). A name with no file yet is the device and
// inode of its folder (resolved the same way) and its name in it; a name whose folder cannot be
// found is its normalised absolute path.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // for a name with no file: its last component, or the whole path
};

FileIdentity IdentityOf(const std::string& path);

// True when writing one would write the other.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace lustrowidy
