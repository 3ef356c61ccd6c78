// lustrowidy-cli: the batch front end of the document; see RunCommandLine.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "model/messages.h"

int main(int argc, char** argv) {
  try {
    // The first argument, the program name, is skipped; with argc 0 the range is empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return lustrowidy::RunCommandLine(arguments, std::cout, std::cerr);
  } catch (const std::exception& failure) {
    // Anything thrown here, such as while copying the arguments, is reported in the tool's form
    // and gives exit status 1.
    std::cerr << "lustrowidy-cli: " << lustrowidy::WithFullStop(lustrowidy::FailureMessage(failure))
              << '\n';
  } catch (...) {
    std::cerr << "lustrowidy-cli: \n";
  }
  return lustrowidy::kExitCommandFailed;
}
