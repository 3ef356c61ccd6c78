// lustrowidy-cli print [OPTIONS] PICTURE OUTPUT: a print at real size for a mirror one owns.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lustrowidy {

// Runs the print command with the arguments after the word "print". Help goes to out, a
// one-line summary of the print too; progress and errors go to err. Returns the exit status:
// 0 done, 1 the setup or a file failed (no output file is left), 2 the arguments could not be
// understood.
int RunPrintCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

// The help of the print command.
void PrintPrintUsage(std::ostream& stream);

}  // namespace lustrowidy
