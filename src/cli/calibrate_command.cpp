// The calibrate command: its two options are the print's --paper and --dpi, read and checked
// as the print reads them.
#include "cli/calibrate_command.h"

#include <exception>
#include <optional>
#include <ostream>

#include "cli/command_line.h"
#include "imaging/temporary_files.h"
#include "model/messages.h"
#include "studio/calibration_page.h"
#include "studio/print_file.h"
#include "studio/print_settings.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// This name prefixes every message the command writes and the usage text.
constexpr const char* kProgram = "lustrowidy-cli";
constexpr double kDefaultDpi = 300.0;

struct UsageError {
  std::string message;
};

struct CalibrateJob {
  std::string output;
  // The A4 default is parsed each time a job is constructed, including the default job in
  // RunCalibrateCommand.
  PaperSize paper = ParsePaper("A4");
  double dpi = kDefaultDpi;
  bool help = false;
};

// Walks the arguments once. "--" turns every later argument into a file. An argument not starting
// with "-", or a bare "-", is a file. An option takes its value either after '=' or as the next
// argument. Only the paper and dpi settings of the print's settings table are accepted, found by
// name through SettingNamed.
CalibrateJob Parse(const std::vector<std::string>& arguments) {
  CalibrateJob job;
  std::vector<std::string> files;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    std::string argument = arguments[k];
    if (argument == "--") {
      files.insert(files.end(), arguments.begin() + static_cast<long>(k) + 1, arguments.end());
      break;
    }
    if (argument.rfind("-", 0) != 0 || argument == "-") {
      files.push_back(argument);
      continue;
    }
    std::optional<std::string> value;
    // Splits at the first '=', so "--dpi=600" becomes the option "--dpi" with the value "600".
    if (const auto eq = argument.find('='); eq != std::string::npos) {
      value = argument.substr(eq + 1);
      argument.resize(eq);
    }
    if (argument == "--help") {
      job.help = true;
      continue;
    }
    const PrintSetting* setting = SettingNamed(argument);
    if (setting == nullptr || (setting->id != Setting::kPaper && setting->id != Setting::kDpi)) {
      throw UsageError{"unknown option '" + argument + "'"};
    }
    if (!value) {
      if (k + 1 >= arguments.size()) throw UsageError{argument + " needs a value"};
      // Consumes the next argument as the value by advancing k, so in "--dpi 600" the "600" is not
      // read again as a file.
      value = arguments[++k];
    }
    try {
      if (setting->id == Setting::kPaper) {
        job.paper = ParsePaper(*value);
      } else {
        job.dpi = ParseNumber(*value, setting->id);
      }
    } catch (const StudioError& failure) {
      throw UsageError{failure.what()};
    }
    if (setting->id == Setting::kDpi) CheckRange(*setting, job.dpi, *value);
    if (setting->id == Setting::kPaper) {
      // Each side of the paper is checked against the paper setting's range on its own, so
      // "50x300" checks 50 and then 300.
      CheckRange(*setting, job.paper.shortMm, *value);
      CheckRange(*setting, job.paper.longMm, *value);
    }
  }
  // Without --help exactly one file is required. With --help any number is accepted and only the
  // first is kept.
  if (!job.help && files.size() != 1) {
    throw UsageError{files.empty() ? "calibrate needs an OUTPUT file"
                                   : "calibrate takes one OUTPUT file"};
  }
  if (!files.empty()) job.output = files[0];
  return job;
}

}  // namespace

void PrintCalibrateUsage(std::ostream& stream) {
  stream << "Usage: " << kProgram << " calibrate [OPTIONS] OUTPUT\n"
         << "Makes a calibration page: a 100 mm and a 4 in bar and 10 mm squares to check that\n"
         << "your printer prints at true size, and a circle gauge to measure a mirror's\n"
         << "diameter by standing it on the page. Print it at 100 % and measure the 100 mm bar:\n"
         << "if it measures P mm, set the printer to 100 % or give --scale-correction P to\n"
         << kProgram << " print. OUTPUT is a PDF of the paper's size or a picture file\n"
         << "carrying the resolution; its extension picks the format: " << PrintFileExtensions()
         << ".\n"
         << "  --paper NAME|WxH   " << PaperNames() << " or WxH (default A4)\n"
         << "  --dpi N            a picture file's resolution (default " << MmText(kDefaultDpi)
         << "); " << RangeText(SettingOf(Setting::kDpi)) << "\n"
         << "Exit status: 0 done, 1 the page or its file failed (no file is left), 2 the\n"
         << "arguments could not be understood.\n";
}

int RunCalibrateCommand(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err) {
  // The job is declared outside the try so it is still in scope for the run after parsing.
  CalibrateJob job;
  try {
    job = Parse(arguments);
  } catch (const UsageError& error) {
    err << kProgram << ": " << error.message << "\nTry '" << kProgram << " calibrate --help'.\n";
    return kExitUsage;
  } catch (const std::exception& failure) {
    err << kProgram << ": " << WithFullStop(failure.what()) << '\n';
    return kExitCommandFailed;
  }
  if (job.help) {
    PrintCalibrateUsage(out);
    return kExitSuccess;
  }
  const SignalCleanup cleanup;  // Ctrl-C leaves no temporary
  try {
    // The success line is printed only after the page has been written without throwing.
    WriteCalibrationPage(job.output, job.paper, job.dpi);
    out << job.output << ": calibration page on " << job.paper.name << " ("
        << MmText(job.paper.shortMm) << " x " << MmText(job.paper.longMm)
        << " mm); print it at 100 % and measure the 100 mm bar\n";
    return kExitSuccess;
  } catch (const std::exception& failure) {
    // Write failures are worded by FailureMessage rather than what(), unlike the parse failures
    // above.
    err << kProgram << ": " << WithFullStop(FailureMessage(failure)) << '\n';
  }
  return kExitCommandFailed;
}

}  // namespace lustrowidy
