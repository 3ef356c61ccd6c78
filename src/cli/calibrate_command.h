// lustrowidy-cli calibrate OUTPUT [--paper NAME|WxH] [--dpi N]: the page that checks a printer's
// scale and measures a mirror's diameter.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lustrowidy {

// Runs the calibrate command with the arguments after the word "calibrate"; returns the exit
// status as the print command does (0 done, 1 failed with no file left, 2 a usage error).
int RunCalibrateCommand(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err);

void PrintCalibrateUsage(std::ostream& stream);

}  // namespace lustrowidy
