// Parsing the print command's options into a print job, and running it.
#include "cli/print_command.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/console_observer.h"
#include "imaging/temporary_files.h"
#include "model/messages.h"
#include "studio/make_print.h"
#include "studio/print_file.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

constexpr const char* kProgram = "lustrowidy-cli";

struct UsageError {
  std::string message;
};

// Each option's value, as typed; the last of a repeated option counts.
struct PrintArguments {
  std::map<std::string, std::string> values;
  std::vector<std::string> files;
  bool progress = false;
  bool help = false;
};

// Options that take a value, and the flags.
const char* const kValueOptions[] = {
    "--mirror",      "--diameter",     "--height",     "--centre-height", "--center-height",
    "--apex-height", "--eye-distance", "--eye-height", "--eye-elevation", "--paper",
    "--orientation", "--margin",       "--dpi",        "--mirror-at",     "--picture-width",
    "--marks",       "--report",       "--preview",    "--preview-size",  "--fitting"};

bool TakesValue(const std::string& name) {
  for (const char* option : kValueOptions) {
    if (name == option) return true;
  }
  return false;
}

PrintArguments Parse(const std::vector<std::string>& arguments) {
  PrintArguments parsed;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    std::string argument = arguments[k];
    if (argument.rfind("--", 0) != 0 || argument == "--") {
      if (argument == "--") {
        parsed.files.insert(parsed.files.end(), arguments.begin() + static_cast<long>(k) + 1,
                            arguments.end());
        break;
      }
      if (argument.size() > 1 && argument[0] == '-') {
        throw UsageError{"unknown option '" + argument + "'"};
      }
      parsed.files.push_back(argument);
      continue;
    }
    std::optional<std::string> value;
    if (const auto eq = argument.find('='); eq != std::string::npos) {
      value = argument.substr(eq + 1);
      argument.resize(eq);
    }
    if (argument == "--help") {
      parsed.help = true;
    } else if (argument == "--progress" || argument == "--fill" || argument == "--fit") {
      if (value) throw UsageError{argument + " takes no value"};
      if (argument == "--progress") parsed.progress = true;
      if (argument != "--progress") parsed.values["--fitting"] = argument.substr(2);
    } else if (TakesValue(argument)) {
      if (!value) {
        if (k + 1 >= arguments.size()) throw UsageError{argument + " needs a value"};
        value = arguments[++k];
      }
      if (argument == "--center-height") argument = "--centre-height";
      parsed.values[argument] = *value;
    } else {
      throw UsageError{"unknown option '" + argument + "'"};
    }
  }
  return parsed;
}

// The job the arguments describe. A value that cannot be read is a usage error; a value that
// can be read but cannot work is the setup's to refuse.
PrintJob JobOf(const PrintArguments& parsed) {
  if (parsed.files.size() != 2) {
    throw UsageError{parsed.files.size() < 2 ? "print needs a PICTURE and an OUTPUT file"
                                             : "print takes one PICTURE and one OUTPUT file"};
  }
  const auto& values = parsed.values;
  const auto has = [&](const char* name) { return values.count(name) != 0; };
  const auto text = [&](const char* name) { return values.at(name); };
  // Values that cannot be read are usage errors.
  const auto asUsage = [](auto&& read) {
    try {
      return read();
    } catch (const StudioError& failure) {
      throw UsageError{failure.what()};
    }
  };
  const auto readLength = [&](const char* name) {
    return asUsage([&] { return ParseLength(text(name), name); });
  };
  const auto readNumber = [&](const char* name) {
    return asUsage([&] { return ParseNumber(text(name), name); });
  };

  StudioMirror kind = StudioMirror::Cylinder;
  if (has("--mirror")) {
    const auto named = StudioMirrorNamed(text("--mirror"));
    if (!named) throw UsageError{"unknown mirror '" + text("--mirror") + "'"};
    kind = *named;
  }
  PrintJob job;
  job.setup = DefaultSetup(kind);
  PrintSetup& setup = job.setup;
  if (has("--diameter")) setup.mirror.diameterMm = readLength("--diameter");
  if (has("--height")) setup.mirror.heightMm = readLength("--height");
  if (has("--centre-height")) setup.mirror.centreHeightMm = readLength("--centre-height");
  if (kind == StudioMirror::Sphere && has("--diameter") && !has("--centre-height")) {
    setup.mirror.centreHeightMm = setup.mirror.diameterMm / 2.0;  // still resting on the sheet
  }
  if (has("--apex-height")) setup.mirror.apexHeightMm = readLength("--apex-height");
  if (has("--eye-distance")) setup.viewer.distanceMm = readLength("--eye-distance");
  if (has("--eye-height") && has("--eye-elevation")) {
    throw UsageError{"give --eye-height or --eye-elevation, not both"};
  }
  if (has("--eye-height")) setup.viewer.heightMm = readLength("--eye-height");
  if (has("--eye-elevation")) {
    const double degrees = readNumber("--eye-elevation");
    setup.viewer.heightMm = EyeHeightForElevation(setup.viewer.distanceMm, degrees);
  }
  if (has("--paper")) setup.sheet.paper = asUsage([&] { return ParsePaper(text("--paper")); });
  if (has("--orientation")) {
    const std::string& name = text("--orientation");
    if (name == "portrait") {
      setup.sheet.orientation = Orientation::Portrait;
    } else if (name == "landscape") {
      setup.sheet.orientation = Orientation::Landscape;
    } else if (name == "auto") {
      setup.sheet.orientation = Orientation::Auto;
    } else {
      throw UsageError{"unknown orientation '" + name + "' (portrait, landscape or auto)"};
    }
  }
  if (has("--margin")) setup.sheet.marginMm = readLength("--margin");
  if (has("--dpi")) setup.dpi = readNumber("--dpi");
  if (has("--fitting")) {
    const std::string& name = text("--fitting");
    if (name != "fit" && name != "fill") {
      throw UsageError{"unknown fitting '" + name + "' (fit or fill)"};
    }
    setup.fitting = name == "fill" ? Fitting::Fill : Fitting::Fit;
  }
  if (has("--marks")) {
    const std::string& name = text("--marks");
    if (name != "none" && name != "all") throw UsageError{"--marks is none or all"};
    setup.marks = name == "all";
  }
  if (has("--mirror-at")) {
    const std::string& at = text("--mirror-at");
    const auto comma = at.find(',');
    if (comma == std::string::npos) throw UsageError{"--mirror-at takes X,Y, e.g. 105mm,80mm"};
    setup.mirrorCentreMm = asUsage([&] {
      return PointMm{ParseLength(at.substr(0, comma), "--mirror-at"),
                     ParseLength(at.substr(comma + 1), "--mirror-at")};
    });
  }
  if (has("--picture-width")) setup.pictureWidthMm = readLength("--picture-width");
  job.picture = parsed.files[0];
  job.print = parsed.files[1];
  if (has("--report")) job.report = text("--report");
  if (has("--preview")) job.preview = text("--preview");
  if (has("--preview-size")) {
    int width = 0;
    int height = 0;
    char rest = 0;
    if (std::sscanf(text("--preview-size").c_str(), "%dx%d%c", &width, &height, &rest) != 2) {
      throw UsageError{"--preview-size takes WIDTHxHEIGHT in pixels, e.g. 800x600"};
    }
    job.previewWidth = width;
    job.previewHeight = height;
  }
  return job;
}

std::string Summary(const PrintJob& job, const PrintPlan& plan) {
  const PrintLayout& layout = plan.layout;
  return job.print + ": " + plan.setup.sheet.paper.name + " " +
         (layout.orientation == Orientation::Portrait ? "portrait" : "landscape") + ", " +
         MmText(plan.dpi) + " dpi, " + std::to_string(plan.width) + " x " +
         std::to_string(plan.height) + " pixels; " + MirrorDescription(plan.setup.mirror) +
         " centred " + MmText(layout.mirrorCentreMm.x + layout.marginMm) +
         " mm from the left and " + MmText(layout.mirrorCentreMm.y + layout.marginMm) +
         " mm from the top of the sheet; the picture shows " + MmText(layout.pictureWidthMm) +
         " mm wide in the mirror\n";
}

}  // namespace

void PrintPrintUsage(std::ostream& stream) {
  const auto defaults = [](StudioMirror kind) {
    const PrintSetup s = DefaultSetup(kind);
    std::string text = "D " + MmText(s.mirror.diameterMm) + " mm";
    if (kind == StudioMirror::Sphere) {
      text += ", centre " + MmText(s.mirror.centreHeightMm) + " mm up";
    } else {
      text += ", H " + MmText(s.mirror.heightMm) + " mm";
    }
    if (kind == StudioMirror::ConeApexDown)
      text += ", apex " + MmText(s.mirror.apexHeightMm) + " mm up";
    text += "; eye " + MmText(s.viewer.distanceMm) + " mm away, " + MmText(s.viewer.heightMm) +
            " mm up";
    return text;
  };
  stream << "Usage: " << kProgram << " print [OPTIONS] PICTURE OUTPUT\n"
         << "Makes a print at real size for a mirror you own: stand the mirror on the print's\n"
         << "footprint mark, look from the arrow's side at the eye distance and height, and the\n"
         << "PICTURE appears in the mirror. OUTPUT is a PDF whose page is the sheet (print it at\n"
         << "100 %) or a picture file carrying the resolution; its extension picks the format:\n"
         << PrintFileExtensions() << ".\n"
         << "Every option has a default: the command alone gives an A4 print for a cylinder.\n"
         << "Lengths take mm (the default), cm or in: 50, 5cm, 2in.\n"
         << "\n"
         << "Mirror:\n"
         << "  --mirror KIND          sphere, cylinder (default), cone-a (apex up), cone-v (apex "
            "down)\n"
         << "  --diameter LENGTH      the ball's, the tube's, the apex-up cone's base or the\n"
         << "                         apex-down cone's top diameter\n"
         << "  --height LENGTH        the tube's or the cone's height\n"
         << "  --centre-height LENGTH the ball's centre above the paper (default: resting on it)\n"
         << "  --apex-height LENGTH   the apex-down cone's apex above the paper (on a stand)\n"
         << "Eye (in front of the mirror, at the bottom edge of the sheet):\n"
         << "  --eye-distance LENGTH  from the mirror's axis, along the sheet (0: straight above)\n"
         << "  --eye-height LENGTH    above the paper\n"
         << "  --eye-elevation DEG    instead of the height: degrees above the sheet, seen from\n"
         << "                         the foot of the mirror's axis\n"
         << "Sheet:\n"
         << "  --paper NAME|WxH       " << PaperNames() << ",\n"
         << "                         or a size such as 300x400mm (default A4)\n"
         << "  --orientation O        portrait, landscape or auto (default: the larger picture)\n"
         << "  --margin LENGTH        unprinted edge on every side (default 10mm)\n"
         << "  --dpi N                resolution, 10 to 4800 (default 300)\n"
         << "Picture:\n"
         << "  --fit                  the whole picture shows, as large as it can (default)\n"
         << "  --fill                 the picture covers all the mirror shows of the sheet,\n"
         << "                         its edges cropped\n"
         << "  --picture-width LENGTH fix the picture's width as it shows in the mirror\n"
         << "  --mirror-at X,Y        fix the mirror's centre, from the sheet's top-left corner\n"
         << "Outputs:\n"
         << "  --marks none|all       none: only the anamorphosis; all (default): the mirror's\n"
         << "                         footprint and centre, an arrow to the eye and a legend\n"
         << "  --preview FILE         the eye's view of the mirror standing on the print\n"
         << "  --preview-size WxH     its size in pixels (default 1200x900)\n"
         << "  --report FILE          the print's geometry as JSON, with the classic texts that\n"
         << "                         show its view in the window's check view\n"
         << "  --progress             a progress bar on standard error\n"
         << "  --help                 show this help\n"
         << "\n"
         << "Defaults per mirror (A4, 300 dpi, margins 10 mm):\n"
         << "  sphere    " << defaults(StudioMirror::Sphere) << "\n"
         << "  cylinder  " << defaults(StudioMirror::Cylinder) << "\n"
         << "  cone-a    " << defaults(StudioMirror::ConeApexUp) << "\n"
         << "  cone-v    " << defaults(StudioMirror::ConeApexDown) << "\n"
         << "\n"
         << "OUTPUT, --preview and --report are new files or replace regular files (never the\n"
         << "PICTURE or one another, by any name or link); all are written, or none.\n"
         << "Exit status: 0 done, 1 the setup cannot work or a file failed (no output is left\n"
         << "and every file is as it was; so too after Ctrl-C), 2 the arguments could not be\n"
         << "understood.\n"
         << "Example: " << kProgram
         << " print --mirror sphere --diameter 8cm photo.jpg print.pdf\n";
}

int RunPrintCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
  PrintJob job;
  bool progress = false;
  try {
    const PrintArguments parsed = Parse(arguments);
    if (parsed.help) {
      PrintPrintUsage(out);
      return kExitSuccess;
    }
    job = JobOf(parsed);
    progress = parsed.progress;
  } catch (const UsageError& error) {
    err << kProgram << ": " << error.message << "\n\n";
    PrintPrintUsage(err);
    return kExitUsage;
  } catch (const std::exception& failure) {
    err << kProgram << ": " << WithFullStop(failure.what()) << '\n';
    return kExitCommandFailed;
  }

  // The print reads no parameter texts, so the observer has none to quote; it draws the bar.
  const SceneTexts noTexts;
  ConsoleObserver observer(err, progress, false, noTexts);
  observer.begin("print");
  RenderControl control;
  int shown = 0;
  control.progress = [&](int done, int total) {
    if (shown == 0) observer.progressStart(total);
    for (; shown < done; ++shown) observer.progressStep();
  };
  // Ctrl-C, kill or a closed terminal remove the temporaries, and a file-size limit is an error.
  const SignalCleanup cleanup;
  job.warn = [&err](const std::string& warning) {
    err << kProgram << ": warning: " << WithFullStop(warning) << '\n';
  };
  try {
    const PrintPlan plan = MakePrint(job, control);
    observer.finish();
    out << Summary(job, plan);
    return kExitSuccess;
  } catch (const std::exception& failure) {
    observer.finish();
    err << kProgram << ": " << WithFullStop(FailureMessage(failure)) << '\n';
  } catch (...) {
    observer.finish();
    err << kProgram << ": \n";  // an exception without a message shows an empty one
  }
  return kExitCommandFailed;
}

}  // namespace lustrowidy
