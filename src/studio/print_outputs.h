// The files of a print job told apart by what they are, not how they are spelt: no output may be
// the picture it is made from, nor another output of the same job.
#pragma once

#include <string>
#include <vector>

namespace lustrowidy {

struct PrintJob;

// Throws StudioError when the print, the preview or the report (those named) is the picture's
// file, or two of them are one file: the same existing file through any link, hard link or
// spelling, or the same name in the same folder for files still to be made.
void CheckDistinctFiles(const PrintJob& job);
// The same with the print's files given (a print on several sheets makes several) in place of
// job.print.
void CheckDistinctFiles(const PrintJob& job, const std::vector<std::string>& printFiles);

}  // namespace lustrowidy
