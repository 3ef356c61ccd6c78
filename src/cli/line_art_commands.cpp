// The trace and grid commands: their own options taken out of the arguments, the rest read as
// the print's options, the work done by the studio, the files written all or none.
#include "cli/line_art_commands.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/print_command.h"
#include "imaging/file_identity.h"
#include "imaging/output_stage.h"
#include "imaging/picture_file.h"
#include "imaging/temporary_files.h"
#include "lineart/svg_line_art.h"
#include "model/messages.h"
#include "model/pixel_budget.h"
#include "studio/drawing_grid.h"
#include "studio/marks.h"
#include "studio/path_mapping.h"
#include "studio/report.h"
#include "studio/setup_warnings.h"
#include "studio/studio_error.h"
#include "studio/vector_files.h"

namespace lustrowidy {
namespace {

// The prefix of every message, and the program name in the usage texts.
constexpr const char* kProgram = "lustrowidy-cli";

// The command's own options with their values (or "" for a switch), and the other arguments.
struct OwnOptions {
  // Option names with their values, in the order given; a switch gets "" so that its presence
  // still shows through find().
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<std::string> rest;

  // The whole list is scanned and each match overwrites the last, so "--feed 100 --feed 200"
  // yields "200".
  std::optional<std::string> find(const std::string& option) const {
    std::optional<std::string> found;
    for (const auto& [name, value] : values) {
      if (name == option) found = value;  // the last counts
    }
    return found;
  }
};

// Takes out the options named (those in `valued` take a value, as --name VALUE or --name=VALUE).
OwnOptions TakeOptions(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& valued,
                       const std::vector<std::string>& switches) {
  OwnOptions own;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    // The "--" itself is kept in rest together with everything after it, and none of those
    // arguments is examined as an option here.
    if (argument == "--") {
      own.rest.insert(own.rest.end(), arguments.begin() + static_cast<long>(k), arguments.end());
      break;
    }
    // A valued option matches on the text before '=': "--tolerance=0.1" gives "0.1", while
    // "--tolerance 0.1" takes the next argument, whatever it is.
    const std::size_t eq = argument.find('=');
    const std::string name = argument.substr(0, eq);
    bool taken = false;
    for (const std::string& option : valued) {
      if (name != option) continue;
      taken = true;
      if (eq != std::string::npos) {
        own.values.emplace_back(name, argument.substr(eq + 1));
      } else if (k + 1 < arguments.size()) {
        own.values.emplace_back(name, arguments[++k]);
      } else {
        // A valued option at the very end has nothing to take, which is a usage error (exit 2).
        throw CommandUsageError(name + " needs a value");
      }
    }
    for (const std::string& option : switches) {
      // Switches must match the whole argument, so "--lines=x" is not taken here and goes on to
      // the print's options.
      if (argument != option) continue;
      taken = true;
      own.values.emplace_back(argument, "");
    }
    // Arguments that are not this command's options stay in their order for ReadPrintOptions.
    if (!taken) own.rest.push_back(argument);
  }
  return own;
}

double ToleranceOf(const OwnOptions& own) {
  const std::optional<std::string> text = own.find("--tolerance");
  // Without --tolerance, the default of 0.05 mm applies, as the usage text says.
  if (!text) return 0.05;
  double tolerance = 0.0;
  try {
    tolerance = ParseLength(*text, "--tolerance");
  } catch (const StudioError& error) {
    throw CommandUsageError(error.what());
  }
  // The negated test refuses NaN too, since any comparison with NaN is false.
  if (!(tolerance >= 0.001 && tolerance <= 10.0)) {
    throw CommandUsageError("--tolerance must lie between 0.001 and 10 mm, not " + *text);
  }
  return tolerance;
}

// Straight lines for the formats that take no curves, or when asked.
bool CubicsFor(const std::string& output, const OwnOptions& own) {
  // An extension outside the known formats gives no format, and so no curves.
  const std::optional<VectorFormat> format = VectorFormatOf(output);
  // --lines overrides the format, giving straight lines in SVG and PDF too.
  if (own.find("--lines")) return false;
  return format == VectorFormat::Svg || format == VectorFormat::Pdf;
}

// Whether two names reach one file: the same name, another spelling, a symbolic or hard link.
bool OneFile(const std::string& a, const std::string& b) {
  // An empty name, as for a --report that was not given, never matches anything.
  return !a.empty() && !b.empty() && SameFile(IdentityOf(a), IdentityOf(b));
}

void CheckOutputName(const std::string& output, const std::string& report,
                     const std::string& usage) {
  // The output's format is checked before any file is read, so a wrong extension is refused at
  // once.
  if (!VectorFormatOf(output)) {
    throw CommandUsageError("\"" + output + "\" is not a " + usage + " file name");
  }
  if (OneFile(report, output)) {
    throw CommandUsageError("--report and the output must be different files");
  }
}

// Runs the body, turning each failure into its message and exit status.
template <typename Body>
int Guarded(const char* command, std::ostream& err, Body&& body) {
  try {
    return body();
  } catch (const CommandUsageError& error) {
    err << kProgram << ": " << error.what() << "\nTry '" << kProgram << ' ' << command
        << " --help'.\n";
    return kExitUsage;
  } catch (const std::exception& failure) {
    err << kProgram << ": " << WithFullStop(FailureMessage(failure)) << '\n';
  } catch (...) {
    // An exception of unknown type has no message to show, so the line carries only the prefix.
    err << kProgram << ": \n";
  }
  return kExitCommandFailed;
}

void Warn(std::ostream& err, const PrintSetup& setup) {
  for (const std::string& warning : SetupWarnings(setup)) {
    err << kProgram << ": warning: " << WithFullStop(warning) << '\n';
  }
}

// The count of segments over all paths, reported as the number of curves or lines written.
std::size_t PieceCount(const std::vector<VectorPath>& paths) {
  std::size_t pieces = 0;
  for (const VectorPath& path : paths) pieces += path.segments.size();
  return pieces;
}

// Written to out, since --help is asked for and is not an error.
void TraceUsage(std::ostream& stream) {
  stream
      << "Usage: " << kProgram << " trace [OPTIONS] DRAWING.svg OUTPUT\n"
      << "Maps the line art of DRAWING through the mirror onto the sheet as paths for a pen\n"
      << "plotter, cutter or laser: the drawing takes the place a picture of its shape takes in\n"
      << "a print with the same options, and every point drawn lies within the tolerance of\n"
      << "its exact image. OUTPUT's extension picks the format: .svg or .pdf (page in mm,\n"
      << "cubic curves), .dxf (mm, lines) or .gcode/.nc/.ngc (a pen plotter's moves, lines).\n"
      << "Paths break where the mirror shows no sheet. The marks (footprint, cross, eye arrow,\n"
      << "legend) go on a layer of their own; --marks none leaves only the art.\n"
      << "\n"
      << "  --tolerance MM      the largest distance of a drawn point from its exact image\n"
      << "                      (default 0.05 mm; 0.001 to 10 mm)\n"
      << "  --lines             straight lines only, in SVG and PDF too\n"
      << "  --hatch             filled areas hatched with parallel lines as well as outlined\n"
      << "  --pen-up TEXT       G-code: the lines that lift the pen (default \"G0 Z5\")\n"
      << "  --pen-down TEXT     G-code: the lines that lower it (default \"G0 Z0\")\n"
      << "  --feed MM/MIN       G-code: the drawing feed rate (default 1500)\n"
      << "and every option of the print (mirror, eye, sheet, --marks, --report): see " << kProgram
      << " print --help.\n"
      << "Example: " << kProgram << " trace --mirror cylinder drawing.svg plot.svg\n";
}

void GridUsage(std::ostream& stream) {
  stream << "Usage: " << kProgram << " grid [OPTIONS] OUTPUT\n"
         << "Makes drawing grids to copy a picture through the mirror by hand: page 1 the plain\n"
         << "grid, cells labelled A1, B1, ...; page 2 the same grid as the mirror needs it on the\n"
         << "sheet for your mirror and eye (every line exact within 0.1 mm, each label inside its\n"
         << "own cell), with the footprint and the eye arrow; pages 3 and 4 a sample drawing and\n"
         << "its answer key. OUTPUT is a .pdf (all pages) or .svg (one file a page: NAME-1.svg,\n"
         << "...).\n"
         << "\n"
         << "  --cells CxR         columns and rows (default 8x6; 1 to 26 columns, 1 to 99 rows)\n"
         << "  --picture PHOTO     the photo faintly under the plain grid, and its anamorphosis\n"
         << "                      faintly under the mirror's grid, for tracing\n"
         << "  --lines             straight lines only\n"
         << "and every option of the print (mirror, eye, sheet, --marks, --report): see "
         << kProgram << " print --help.\n"
         << "Example: " << kProgram << " grid --mirror sphere --cells 10x8 grid.pdf\n";
}

}  // namespace

int RunTraceCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
  // Everything runs inside Guarded, so a throw anywhere in the body becomes a message and an exit
  // status instead of escaping.
  return Guarded("trace", err, [&] {
    const OwnOptions own = TakeOptions(
        arguments, {"--tolerance", "--pen-up", "--pen-down", "--feed"}, {"--lines", "--hatch"});
    // The command's own options are removed first; what remains is read as a print's options, the
    // files included.
    const PrintOptions options = ReadPrintOptions(own.rest);
    // Help is checked before the file count, so "trace --help" needs no files.
    if (options.help) {
      TraceUsage(out);
      return kExitSuccess;
    }
    if (options.files.size() != 2) {
      throw CommandUsageError(options.files.size() < 2
                                  ? "trace needs a DRAWING and an OUTPUT file"
                                  : "trace takes one DRAWING and one OUTPUT file");
    }
    const std::string& drawing = options.files[0];
    const std::string& output = options.files[1];
    CheckOutputName(output, options.report, "vector (.svg, .pdf, .dxf, .gcode)");
    // The drawing must be neither the output nor the report, by any name or link, since writing
    // either would replace it.
    if (OneFile(drawing, output) || OneFile(drawing, options.report)) {
      throw CommandUsageError("the output must not replace the drawing");
    }
    VectorWriteOptions write;
    if (const auto up = own.find("--pen-up")) write.penUp = *up;
    if (const auto down = own.find("--pen-down")) write.penDown = *down;
    if (const auto feed = own.find("--feed")) {
      try {
        write.feedMmPerMinute = ParseNumber(*feed, "--feed");
      } catch (const StudioError& error) {
        throw CommandUsageError(error.what());
      }
      // The negated test refuses zero, negative and NaN feed rates.
      if (!(write.feedMmPerMinute > 0.0)) throw CommandUsageError("--feed must be positive");
    }
    const double tolerance = ToleranceOf(own);
    const bool cubics = CubicsFor(output, own);
    // The setup is checked and its warnings are printed before the drawing is read, so a refused
    // setup costs no reading.
    CheckSetup(options.setup);
    Warn(err, options.setup);

    LineArtOptions reading;
    reading.hatch = own.find("--hatch").has_value();
    std::vector<std::string> warnings;
    // Reading may yield warnings instead of failing; they are printed, and the work goes on.
    const VectorPicture picture = ReadSvgLineArt(drawing, reading, &warnings);
    for (const std::string& warning : warnings) {
      err << kProgram << ": warning: " << WithFullStop(warning) << '\n';
    }
    // The plan is laid out for the drawing's own width and height, as a print of a picture with
    // that shape would be.
    const PrintPlan plan = PlanDrawing(options.setup, picture.width, picture.height);
    for (const std::string& warning : LayoutWarnings(plan.setup, plan.layout)) {
      err << kProgram << ": warning: " << WithFullStop(warning) << '\n';
    }
    const SheetMapping mapping(plan, picture.width, picture.height);
    // Each mapped point lies within the tolerance of its exact image; cubics chooses between
    // curves and straight segments.
    const MappedPaths mapped = MapPaths(mapping, picture.paths, {tolerance, cubics}, 0);
    // The page takes the layout's paper size in mm; the art layer comes first, and the marks layer
    // follows only when marks are on.
    VectorPage page{plan.layout.paperWidthMm, plan.layout.paperHeightMm, {}};
    VectorLayer art;
    art.name = "art";
    art.paths = mapped.paths;
    page.layers.push_back(std::move(art));
    if (options.setup.marks) page.layers.push_back(VectorMarks(plan, cubics));

    // Kept alive across the writing and the commit, as in the print command.
    const SignalCleanup cleanup;
    OutputStage stage;
    // The output and the report go through one stage, and only commit() makes them final, so that
    // all of them are written or none.
    WriteVectorPages({page}, output, write, &stage);
    if (!options.report.empty()) WritePrintReport(plan, options.report, &stage);
    stage.commit();
    char within[32];
    // %g keeps the tolerance short: 0.05 prints as "0.05" and 10 as "10".
    std::snprintf(within, sizeof within, "%g", tolerance);
    out << output << ": " << mapped.paths.size() << " paths of " << PieceCount(mapped.paths)
        << (cubics ? " curves" : " lines") << " from " << picture.paths.size() << " paths of "
        << drawing << "; " << MirrorDescription(plan.setup.mirror) << ", within " << within
        << " mm of the exact image\n";
    return kExitSuccess;
  });
}

// Same order as trace: own options taken out, help, one file, name checks, setup checks, then the
// work and the staged writes.
int RunGridCommand(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
  return Guarded("grid", err, [&] {
    const OwnOptions own = TakeOptions(arguments, {"--cells", "--picture"}, {"--lines"});
    const PrintOptions options = ReadPrintOptions(own.rest);
    if (options.help) {
      GridUsage(out);
      return kExitSuccess;
    }
    if (options.files.size() != 1) {
      throw CommandUsageError(options.files.empty() ? "grid needs an OUTPUT file"
                                                    : "grid takes one OUTPUT file");
    }
    const std::string& output = options.files[0];
    CheckOutputName(output, options.report, "grid (.pdf, .svg)");
    GridOptions grid;
    // "--cells 10x8" gives 10 columns and 8 rows; a text that cannot be read is a usage error, and
    // so is a size outside the limits.
    if (const auto cells = own.find("--cells")) {
      std::pair<double, double> size;
      try {
        size = ParseWholeSize(*cells, "--cells");
      } catch (const StudioError& error) {
        throw CommandUsageError(error.what());
      }
      if (size.first < 1 || size.first > kMaxGridColumns || size.second < 1 ||
          size.second > kMaxGridRows) {
        throw CommandUsageError("--cells takes 1 to " + std::to_string(kMaxGridColumns) +
                                " columns and 1 to " + std::to_string(kMaxGridRows) +
                                " rows, not " + *cells);
      }
      grid.columns = static_cast<int>(size.first);
      grid.rows = static_cast<int>(size.second);
    }
    grid.cubics = CubicsFor(output, own);
    const std::optional<std::string> photo = own.find("--picture");
    // The photo must be kept as well: neither the grid nor the report may be written over it.
    if (photo && (OneFile(*photo, output) || OneFile(*photo, options.report))) {
      throw CommandUsageError("the output must not replace the picture");
    }
    CheckSetup(options.setup);
    Warn(err, options.setup);
    if (photo) {
      // The photo is read under the default pixel budget and its warnings are printed; a picture
      // with no pixels is a failure (exit 1), not a usage error.
      LoadedPicture read = ReadPictureFile(*photo, PicturePixelLimit(DefaultPixelBudget()));
      for (const std::string& warning : read.warnings) {
        err << kProgram << ": warning: " << WithFullStop(warning) << '\n';
      }
      if (read.bitmap.empty()) throw StudioError("The picture \"" + *photo + "\" has no pixels");
      grid.picture = std::make_shared<const Bitmap>(std::move(read.bitmap));
    }
    const DrawingGrid made = MakeDrawingGrid(options.setup, grid);
    int outside = 0;
    // Labels that did not fit inside their cells are counted for the closing line.
    for (const GridLabel& label : made.labels) outside += label.inside ? 0 : 1;
    const SignalCleanup cleanup;
    OutputStage stage;
    // WriteVectorPages returns the names it wrote; for SVG that is one file a page, hence " ..."
    // after the first when there are more.
    const std::vector<std::string> files = WriteVectorPages(made.pages, output, {}, &stage);
    if (!options.report.empty()) WritePrintReport(made.plan, options.report, &stage);
    stage.commit();
    char error[32];
    // Three decimals: a largest error of 0.0123 mm prints as "0.012".
    std::snprintf(error, sizeof error, "%.3f", made.largestLineErrorMm);
    out << files.front() << (files.size() > 1 ? " ..." : "") << ": " << made.pages.size()
        << " pages, " << grid.columns << " x " << grid.rows << " cells; "
        << MirrorDescription(made.plan.setup.mirror) << "; grid lines within " << error
        << " mm of exact";
    if (outside > 0) out << "; " << outside << " labels could not be fitted inside their cells";
    out << '\n';
    return kExitSuccess;
  });
}

}  // namespace lustrowidy
