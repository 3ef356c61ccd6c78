// lustrowidy-cli trace [OPTIONS] DRAWING.svg OUTPUT: line art mapped through the mirror into
// paths for plotters, cutters and lasers; lustrowidy-cli grid [OPTIONS] OUTPUT: drawing grids for
// copying a picture through the mirror by hand. Both take every option of the print.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lustrowidy {

// Run with the arguments after the command's word; exit status as the print command's: 0 done,
// 1 the setup or a file failed (no output file is left), 2 the arguments could not be
// understood.
int RunTraceCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);
int RunGridCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace lustrowidy
