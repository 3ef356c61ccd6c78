// The batch command line: parses the arguments and runs the commands over one Document.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lustrowidy {

// Exit statuses of lustrowidy-cli.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitCommandFailed = 1;    // a command failed; later commands did not run
inline constexpr int kExitUsage = 2;            // the arguments could not be understood
inline constexpr int kExitNothingProduced = 3;  // every command ran, but a pass had pixels and
                                                // none of them reached the plane picture

// Runs lustrowidy-cli with the given arguments (without the program name). Help and version
// go to out; progress, per-pixel fault lines and errors go to err. Returns the exit status.
// Every failure of a command is caught and reported; nothing the commands throw escapes.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace lustrowidy
