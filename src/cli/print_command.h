// lustrowidy-cli print [OPTIONS] PICTURE OUTPUT: a print at real size for a mirror one owns.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "studio/print_setup.h"

namespace lustrowidy {

// Runs the print command with the arguments after the word "print". Help goes to out, a
// one-line summary of the print too; progress and errors go to err. Returns the exit status:
// 0 done, 1 the setup or a file failed (no output file is left), 2 the arguments could not be
// understood.
int RunPrintCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

// Arguments another command (trace, grid) cannot understand: its usage error, exit status 2.
class CommandUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The print's options as another command takes them: the setup they give, the --report name
// (empty for none), --help, and the arguments that are not options (the command's files).
// Throws CommandUsageError as the print command refuses its arguments; --preview, which only
// the print makes, is refused too.
struct PrintOptions {
  PrintSetup setup;
  std::string report;
  bool help = false;
  std::vector<std::string> files;
};
PrintOptions ReadPrintOptions(const std::vector<std::string>& arguments);

// The help of the print command.
void PrintPrintUsage(std::ostream& stream);

}  // namespace lustrowidy
