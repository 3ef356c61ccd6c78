// File identities from stat(): device and inode, of the file or of the folder a new one goes in.
#include "file_identity.h"

#include <sys/stat.h>

#include "file_access.h"

namespace lustrowidy {

FileIdentity IdentityOf(const std::string& path) {
  FileIdentity identity;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
  }
  // No file (or a link to none): the file would be made by that name in its folder.
  const auto [folder, name] = SplitPath(path);
  if (!name.empty() && name != "." && name != ".." && ::stat(folder.c_str(), &info) == 0) {
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.name = name;
  } else {
    identity.name = FullPathName(path);
  }
  return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.name == b.name;
}

}  // namespace lustrowidy
