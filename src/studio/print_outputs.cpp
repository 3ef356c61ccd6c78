// The identity check of a print's files, by device and inode (imaging/file_identity.h).
#include "studio/print_outputs.h"

#include <vector>

#include "imaging/file_identity.h"
#include "studio/make_print.h"
#include "studio/studio_error.h"

namespace lustrowidy {

// The single-sheet form, where job.print is the only print file, checked by the same rules as the
// list form.
void CheckDistinctFiles(const PrintJob& job) {
  CheckDistinctFiles(job, {job.print});
}

void CheckDistinctFiles(const PrintJob& job, const std::vector<std::string>& printFiles) {
  struct Named {
    const char* what;
    const std::string& path;
    FileIdentity identity;
  };
  std::vector<Named> outputs;
  for (const std::string& path : printFiles) {
    // Empty names are outputs not asked for, so they take part in neither check.
    if (!path.empty()) outputs.push_back({"the print", path, IdentityOf(path)});
  }
  // The preview and report are labelled by their option names, so a message says which setting
  // clashes.
  for (const auto& [what, path] :
       {std::pair<const char*, const std::string&>{"--preview", job.preview},
        {"--report", job.report}}) {
    if (!path.empty()) outputs.push_back({what, path, IdentityOf(path)});
  }
  // This runs before the pairwise test, so an output that is the picture is reported as such even
  // if it also matches another output.
  if (!job.picture.empty()) {
    const FileIdentity picture = IdentityOf(job.picture);
    for (const Named& output : outputs) {
      if (SameFile(output.identity, picture)) {
        throw StudioError("An output file would replace the picture it is made from: " +
                          std::string(output.what) + " \"" + output.path + "\" is the picture \"" +
                          job.picture + "\"");
      }
    }
  }
  // Each unordered pair is compared once, so three outputs give three comparisons; the first
  // clashing pair in list order is reported.
  for (std::size_t a = 0; a < outputs.size(); ++a) {
    for (std::size_t b = a + 1; b < outputs.size(); ++b) {
      if (SameFile(outputs[a].identity, outputs[b].identity)) {
        throw StudioError("The print, --preview and --report must be different files: " +
                          std::string(outputs[a].what) + " \"" + outputs[a].path + "\" and " +
                          outputs[b].what + " \"" + outputs[b].path + "\" are one file");
      }
    }
  }
}

}  // namespace lustrowidy
