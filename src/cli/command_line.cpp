// Parsing of lustrowidy-cli's arguments and the run of its commands over one Document.
#include "cli/command_line.h"

#include <exception>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/calibrate_command.h"
#include "cli/console_observer.h"
#include "cli/print_command.h"
#include "cli/text_options.h"
#include "imaging/picture_formats.h"
#include "model/document.h"
#include "model/messages.h"

#ifndef LUSTROWIDY_VERSION
// This fallback is used when the build defines no version; --version prints it.
#define LUSTROWIDY_VERSION "unknown"
#endif

namespace lustrowidy {
namespace {

constexpr std::string_view kProgram = "lustrowidy-cli";

// One step of the run, in the order of the arguments: a command, or an option that sets a text
// or the mirror for the commands after it.
struct Step {
  std::string name;  // command or option, for messages
  // The closure captures the already parsed value, so running a step does no parsing and cannot
  // raise a usage error.
  std::function<void(Document&, ConsoleObserver&)> run;
  // Marks commands apart from option steps, so that a line made only of options can be rejected.
  bool isCommand = false;
};

struct ParsedLine {
  std::vector<Step> steps;
  // Progress and verbosity are flags for the whole run, not steps, so their position among the
  // commands does not matter.
  bool progress = false;
  bool verbose = false;
};

struct UsageError {
  std::string message;
};

void PrintUsage(std::ostream& stream) {
  // The defaults printed for the text options are the texts of SceneTexts::Initial().
  const SceneTexts initial = SceneTexts::Initial();
  stream << "Usage: " << kProgram << " [OPTIONS] COMMAND...\n"
         << "Makes mirror anamorphoses: runs the commands left to right over one document of\n"
         << "four pictures (A1 source, A2 camera view, B1 raw anamorphosis, B2 completed one).\n"
         << "\n"
         << "Commands:\n"
         << "  open-a1 FILE     load the source picture into A1; all pictures take its size\n"
         << "  open-b2 FILE     load a plane picture into B2; all pictures take its size\n"
         << "  forward          paint A1 onto the plane (B1, B2) and the camera view into A2\n"
         << "  fill             complete B1 into B2, filling the gaps from the nearest pixels\n"
         << "  check-view       render into A2 what the camera sees of B2 in the mirror\n"
         << "  save-a2 FILE     save A2 in the format of FILE's extension (also save-b1,\n"
         << "                   save-b2)\n"
         << "\n"
         << "Or, on its own: " << kProgram << " print [OPTIONS] PICTURE OUTPUT\n"
         << "  a print at real size for a mirror you own (see " << kProgram << " print --help)\n"
         << "Or: " << kProgram << " calibrate [--paper NAME|WxH] OUTPUT\n"
         << "  a page to check the printer's scale and measure a mirror (see " << kProgram
         << " calibrate --help)\n"
         << "\n"
         << "Options (each applies to the commands after it; numbers are comma-separated):\n"
         << "  --sphere TEXT    kx, ky, kz, kr                 (default \"" << initial.sphere
         << "\")\n"
         << "  --plane TEXT     ax, ay, az, nx, ny, nz, s1     (default \"" << initial.plane
         << "\")\n"
         << "  --camera TEXT    ox, oy, oz, gx, gy, gz, s2     (default \"" << initial.camera
         << "\")\n"
         << "  --cylinder TEXT  wx, wy, wz, wr                 (default \"" << initial.cylinder
         << "\")\n"
         << "  --cone TEXT      sx, sy, sz, tan alpha          (default \"" << initial.cone
         << "\")\n"
         << "  --mirror KIND    sphere, cylinder, cone-a or cone-v (default sphere)\n"
         << "  --progress       show a progress bar on standard error\n"
         << "  --verbose        show what became of the camera pixels after each pass\n"
         << "  --help           show this help and exit\n"
         << "  --version        show the version and exit\n"
         << "\n"
         << "Picture files, by the extension of their name (in any letter case):\n";
  for (const PictureFormat& format : PictureFormats()) {
    std::string line = "  " + std::string(format.name);
    // Pads "  " plus the format's name to nine columns so the extension lists line up. A name of
    // up to seven characters fits, for example "  BMP    .bmp".
    line.resize(9, ' ');
    for (const char* extension : format.extensions) line += std::string(" .") + extension;
    stream << line << "\n";
  }
  stream << "A file saved under any other extension, or none, is a 24-bit BMP file.\n"
         << "\n"
         << "Warnings about the parameter texts, and about a pass in which little or nothing\n"
         << "reached the plane picture, go to standard error.\n"
         << "\n"
         << "File names are used as given. Exit status: 0 done, 1 a command failed (later\n"
         << "commands do not run), 2 the arguments could not be understood, 3 every command\n"
         << "ran but a pass produced nothing: none of its camera pixels reached the plane\n"
         << "picture (for example because every pixel's trace faulted).\n"
         << "Example: " << kProgram
         << " open-a1 samples/test-card.bmp forward fill save-b2 out.bmp\n";
}

// The text field an option sets, or nullptr for another name.
std::string SceneTexts::*TextOptionNamed(std::string_view name) {
  // A linear search of kTextOptions. The result is a pointer to a SceneTexts member, which the
  // step applies to the document's texts.
  for (const TextOption& option : kTextOptions) {
    if (option.name == name) return option.text;
  }
  return nullptr;
}

using FileCommand = void (Document::*)(const std::string&);
using ConstFileCommand = void (Document::*)(const std::string&) const;
using PassCommand = void (Document::*)(PassObserver&);

enum class Outcome { Run, Help, Version };

// Parses every argument before anything runs, so a usage error never leaves half-done work.
Outcome Parse(const std::vector<std::string>& arguments, ParsedLine& line) {
  // k is shared with the value lambda. That lambda advances it to consume the next argument, so
  // the loop skips what was taken as a value.
  std::size_t k = 0;
  auto value = [&](const std::string& name) -> std::string {
    if (k + 1 >= arguments.size()) {
      // An option is said to need a value and a command a file name. For example, a trailing
      // "save-b2" reports "save-b2 needs a file name".
      throw UsageError{name + " needs " + (name.rfind("--", 0) == 0 ? "a value" : "a file name")};
    }
    return arguments[++k];
  };
  for (; k < arguments.size(); ++k) {
    std::string argument = arguments[k];
    std::optional<std::string> inlineValue;  // --option=value
    // Only arguments starting with "--" are split at '=', so commands and their file names are
    // never cut.
    if (argument.rfind("--", 0) == 0) {
      if (const auto eq = argument.find('='); eq != std::string::npos) {
        inlineValue = argument.substr(eq + 1);
        argument.resize(eq);
      }
    }
    // Prefers the inline value and otherwise consumes the next argument.
    auto optionValue = [&]() { return inlineValue ? *inlineValue : value(argument); };
    auto noValue = [&]() {
      if (inlineValue) throw UsageError{argument + " takes no value"};
    };

    // Help and version return at once, so later arguments are not checked: "--help bogus" prints
    // the help and exits 0. Errors in earlier arguments have already thrown.
    if (argument == "--help" || argument == "-h") {
      noValue();
      return Outcome::Help;
    }
    if (argument == "--version") {
      noValue();
      return Outcome::Version;
    }
    if (argument == "--progress") {
      noValue();
      line.progress = true;
    } else if (argument == "--verbose") {
      noValue();
      line.verbose = true;
    } else if (auto field = TextOptionNamed(argument)) {
      std::string text = optionValue();
      // The text is stored unparsed and set on the document only when the step runs. So "--sphere
      // A forward --sphere B forward" runs the first pass with A and the second with B.
      line.steps.push_back({argument, [field, text](Document& document, ConsoleObserver&) {
                              document.texts().*field = text;
                            }});
    } else if (argument == "--mirror") {
      const std::string name = optionValue();
      // The mirror name is resolved while parsing, so an unknown name is a usage error before any
      // command runs.
      const auto selection = MirrorSelectionNamed(name);
      if (!selection) throw UsageError{"unknown mirror '" + name + "'"};
      line.steps.push_back({argument, [selection](Document& document, ConsoleObserver&) {
                              document.mirrorSelection() = *selection;
                            }});
    } else if (argument.rfind("-", 0) == 0) {
      throw UsageError{"unknown option '" + argument + "'"};
    } else {
      FileCommand load = nullptr;
      ConstFileCommand save = nullptr;
      PassCommand pass = nullptr;
      // Exactly one of load, save and pass is set here; an unknown word throws instead.
      if (argument == "open-a1")
        load = &Document::OpenA1;
      else if (argument == "open-b2")
        load = &Document::OpenB2;
      else if (argument == "save-a2")
        save = &Document::SaveA2;
      else if (argument == "save-b1")
        save = &Document::SaveB1;
      else if (argument == "save-b2")
        save = &Document::SaveB2;
      else if (argument == "forward")
        pass = &Document::Forward;
      else if (argument == "fill")
        pass = &Document::Fill;
      else if (argument == "check-view")
        pass = &Document::CheckView;
      else
        throw UsageError{"unknown command '" + argument + "'"};

      Step step{argument, nullptr, true};
      if (pass) {
        step.run = [pass](Document& document, ConsoleObserver& observer) {
          (document.*pass)(observer);
        };
      } else {
        // The next argument is taken as the file name whatever it is, even if it starts with "-".
        const std::string path = value(argument);
        if (load) {
          step.run = [load, path](Document& document, ConsoleObserver&) { (document.*load)(path); };
        } else {
          step.run = [save, path](Document& document, ConsoleObserver&) { (document.*save)(path); };
        }
      }
      line.steps.push_back(std::move(step));
    }
  }
  return Outcome::Run;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
  // print and calibrate are recognised only as the first argument and take all the remaining
  // arguments as their own.
  if (!arguments.empty() && arguments.front() == "print") {
    return RunPrintCommand({arguments.begin() + 1, arguments.end()}, out, err);
  }
  if (!arguments.empty() && arguments.front() == "calibrate") {
    return RunCalibrateCommand({arguments.begin() + 1, arguments.end()}, out, err);
  }
  ParsedLine line;
  try {
    switch (Parse(arguments, line)) {
      case Outcome::Help:
        PrintUsage(out);
        return kExitSuccess;
      case Outcome::Version:
        out << kProgram << ' ' << LUSTROWIDY_VERSION << '\n';
        return kExitSuccess;
      case Outcome::Run:
        break;
    }
    bool anyCommand = false;
    // Requires at least one command. Options alone, or an empty line, give a usage error.
    for (const Step& step : line.steps) anyCommand = anyCommand || step.isCommand;
    if (!anyCommand) throw UsageError{"no command given"};
  } catch (const UsageError& error) {
    err << kProgram << ": " << error.message << "\n\n";
    // The usage text follows the message on standard error, not standard output, because this is a
    // failure.
    PrintUsage(err);
    return kExitUsage;
  }

  // The document is created only after the whole line has parsed, so a usage error never touches
  // it.
  Document document;
  ConsoleObserver observer(err, line.progress, line.verbose, document.texts());
  for (const Step& step : line.steps) {
    // begin and finish bracket every step. finish is also called on both failure paths, before the
    // message is written.
    observer.begin(step.name);
    try {
      step.run(document, observer);
    } catch (const std::exception& failure) {
      observer.finish();
      err << kProgram << ": " << WithFullStop(FailureMessage(failure)) << '\n';
      // The first failing step ends the run, and the steps after it never run.
      return kExitCommandFailed;
    } catch (...) {
      observer.finish();
      err << kProgram << ": \n";  // an exception without a message shows an empty one
      return kExitCommandFailed;
    }
    observer.finish();
  }
  // Status 3 is returned when the observer saw a pass that produced nothing, even though every
  // step finished.
  return observer.passProducedNothing() ? kExitNothingProduced : kExitSuccess;
}

}  // namespace lustrowidy
