// Parsing the print command's options into a print job, and running it.
#include "cli/print_command.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_observer.h"
#include "imaging/temporary_files.h"
#include "model/messages.h"
#include "studio/make_print.h"
#include "studio/paper_choice.h"
#include "studio/print_file.h"
#include "studio/print_settings.h"
#include "studio/setup_warnings.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

constexpr const char* kProgram = "lustrowidy-cli";

// A plain struct, not a std::exception, so only RunPrintCommand's first handler catches it; it
// means exit 2 with the help hint.
struct UsageError {
  std::string message;
};

// Each setting's value, as typed; the last of a repeated option counts.
struct PrintArguments {
  // Keyed by setting, so a repeated option overwrites: "--dpi 300 --dpi 600" leaves "600".
  std::map<Setting, std::string> values;
  // The positional arguments in order: PICTURE, then OUTPUT.
  std::vector<std::string> files;
  bool progress = false;
  bool verbose = false;
  bool help = false;
};

// The switches that set the fitting, short for --fitting fit and --fitting fill.
constexpr std::string_view kFittingSwitches[] = {"--fit", "--fill"};

// Levenshtein distance kept in one row: diagonal holds the previous row's value at j - 1 before it
// is overwritten. "--diamter" and "--diameter" are 1 apart.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // Deletion, insertion or substitution, whichever costs least.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "unknown option '--diamter'; did you mean --diameter?" when one option is that close.
UsageError UnknownOption(const std::string& option) {
  std::string message = "unknown option '" + option + "'";
  // The candidates are the fitting switches and every option in the settings table.
  std::vector<std::string_view> names(std::begin(kFittingSwitches), std::end(kFittingSwitches));
  for (const PrintSetting& setting : PrintSettings()) names.push_back(setting.option);
  std::string_view closest;
  std::size_t best = 3;  // at most two letters wrong
  for (const std::string_view name : names) {
    const std::size_t distance = EditDistance(option, name);
    // The test is strictly less, so at a tie the first name in the list stays; a name 3 or more
    // edits away gets no suggestion.
    if (distance < best) {
      best = distance;
      closest = name;
    }
  }
  if (!closest.empty()) message += "; did you mean " + std::string(closest) + "?";
  return UsageError{message};
}

PrintArguments Parse(const std::vector<std::string>& arguments) {
  PrintArguments parsed;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    std::string argument = arguments[k];
    // After "--" every argument is a file, even one that starts with '-'; the "--" itself is
    // dropped.
    if (argument == "--") {
      parsed.files.insert(parsed.files.end(), arguments.begin() + static_cast<long>(k) + 1,
                          arguments.end());
      break;
    }
    // Single-dash options such as "-v" are refused as unknown, with a suggestion when one is
    // close; a lone "-" is a file name.
    if (argument.size() > 1 && argument[0] == '-' && argument.rfind("--", 0) != 0) {
      throw UnknownOption(argument);
    }
    if (argument.rfind("--", 0) != 0) {
      parsed.files.push_back(argument);
      continue;
    }
    std::optional<std::string> value;
    // "--dpi=300" splits into the name "--dpi" and the value "300"; the value may be empty, as in
    // "--report=".
    if (const auto eq = argument.find('='); eq != std::string::npos) {
      value = argument.substr(eq + 1);
      argument.resize(eq);
    }
    if (argument == "--verbose") {  // the print's stage times, not a setting of the print
      if (value) throw UsageError{argument + " takes no value"};
      parsed.verbose = true;
      continue;
    }
    const bool fittingSwitch = std::find(std::begin(kFittingSwitches), std::end(kFittingSwitches),
                                         argument) != std::end(kFittingSwitches);
    // A fitting switch stands for the fitting setting; any other name is looked up in the table.
    const PrintSetting* setting =
        fittingSwitch ? &SettingOf(Setting::kFitting) : SettingNamed(argument);
    if (setting == nullptr) throw UnknownOption(argument);
    if (fittingSwitch || setting->value == SettingValue::kSwitch) {
      if (value) throw UsageError{argument + " takes no value"};
      if (setting->id == Setting::kHelp) parsed.help = true;
      if (setting->id == Setting::kProgress) parsed.progress = true;
      // "--fill" stores "fill", which is later read through name() like a --fitting value.
      if (fittingSwitch) parsed.values[Setting::kFitting] = argument.substr(2);
      continue;
    }
    // A value in the next argument is taken as it is, even if it starts with "--".
    if (!value) {
      if (k + 1 >= arguments.size()) throw UsageError{argument + " needs a value"};
      value = arguments[++k];
    }
    parsed.values[setting->id] = *value;
  }
  return parsed;
}

// What a reading returns; a text it cannot read is a usage error.
template <typename Read>
auto AsUsage(Read&& read) {
  // Only a StudioError turns into a usage error; any other exception passes through and is
  // reported with exit 1.
  try {
    return read();
  } catch (const StudioError& failure) {
    throw UsageError{failure.what()};
  }
}

// The option reader: each value read by its setting's kind from the table. A value that cannot
// be read is a usage error; one that can be read but lies outside its setting's limits, or
// cannot work, is refused as the setup's checks refuse (exit 1), with the limits.
class OptionReader {
 public:
  // Keeps a reference to parsed.values, so the PrintArguments must outlive the reader.
  explicit OptionReader(const PrintArguments& parsed) : values_(parsed.values) {}

  bool has(Setting id) const { return values_.count(id) != 0; }
  // at() throws when the option was not given, so callers test has() first.
  const std::string& text(Setting id) const { return values_.at(id); }

  double length(Setting id) const {
    const PrintSetting& setting = SettingOf(id);
    // A text that cannot be read is a usage error; CheckRange gets the text as typed so that its
    // refusal can quote it.
    const double value = AsUsage([&] { return ParseLength(text(id), id); });
    CheckRange(setting, value, text(id));
    return value;
  }

  double number(Setting id) const {
    const PrintSetting& setting = SettingOf(id);
    const double value = AsUsage([&] { return ParseNumber(text(id), id); });
    CheckRange(setting, value, text(id));
    return value;
  }

  // The index of the name given among the setting's names.
  std::size_t name(Setting id) const {
    const PrintSetting& setting = SettingOf(id);
    const std::string& given = text(id);
    // The match is exact and case-sensitive. JobOf casts this index straight to an enum, so the
    // order of the names in the table fixes the value.
    for (std::size_t k = 0; k < setting.names.size(); ++k) {
      if (setting.names[k].name == given) return k;
    }
    throw UsageError{"unknown " + std::string(setting.option.substr(2)) + " '" + given +
                     "': " + std::string(setting.option) + " takes " + NameList(setting, true)};
  }

  PointMm point(Setting id) const {
    const PrintSetting& setting = SettingOf(id);
    const std::string& at = text(id);
    const auto comma = at.find(',');
    // Exactly one comma: "105mm,80mm" splits into x "105mm" and y "80mm", while "1,2,3" or "105"
    // is refused.
    if (comma == std::string::npos || at.find(',', comma + 1) != std::string::npos) {
      throw UsageError{std::string(setting.option) + ": '" + at +
                       "' is not X,Y: two lengths and one comma between them, e.g. 105mm,80mm "
                       "(decimals take a point: 105.5mm,80mm)"};
    }
    const std::string x = at.substr(0, comma);
    const std::string y = at.substr(comma + 1);
    const PointMm point = AsUsage([&] { return PointMm{ParseLength(x, id), ParseLength(y, id)}; });
    // Each coordinate is range-checked on its own, quoting its own text.
    CheckRange(setting, point.x, x);
    CheckRange(setting, point.y, y);
    return point;
  }

  // Whole pixels a side, each within the setting's limits.
  std::pair<int, int> pixelSize(Setting id) const {
    const PrintSetting& setting = SettingOf(id);
    // The sizes come back as numbers and are range-checked before they are cast to int.
    const auto [width, height] = AsUsage([&] { return ParseWholeSize(text(id), id); });
    CheckRange(setting, width, text(id));
    CheckRange(setting, height, text(id));
    return {static_cast<int>(width), static_cast<int>(height)};
  }

 private:
  const std::map<Setting, std::string>& values_;
};

// The paper: a name, a size or auto. Without --paper a print cut into sheets takes auto.
void ReadPaper(const OptionReader& read, PrintSetup& setup, bool cutIntoSheets) {
  // UseAutoPaperUnlessGiven is told whether --paper was given and whether the print is cut into
  // sheets; JobOf passes false.
  UseAutoPaperUnlessGiven(setup, read.has(Setting::kPaper), cutIntoSheets);
  if (!read.has(Setting::kPaper)) return;
  std::string name = read.text(Setting::kPaper);
  // Lowercased only to spot "auto" in any case, e.g. "AUTO"; ParsePaper still gets the text as
  // typed.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  setup.sheet.autoPaper = name == "auto";
  if (!setup.sheet.autoPaper) {
    setup.sheet.paper = AsUsage([&] { return ParsePaper(read.text(Setting::kPaper)); });
  }
}

// The job the arguments describe.
PrintJob JobOf(const PrintArguments& parsed) {
  // Checked before any option is read, so a wrong file count is reported even when options are
  // also wrong.
  if (parsed.files.size() != 2) {
    throw UsageError{parsed.files.size() < 2 ? "print needs a PICTURE and an OUTPUT file"
                                             : "print takes one PICTURE and one OUTPUT file"};
  }
  const OptionReader read(parsed);
  StudioMirror kind = DefaultSetup(StudioMirror::Cylinder).mirror.kind;
  if (read.has(Setting::kMirror)) {
    // Called only for its refusal of an unknown name; once it passes, StudioMirrorNamed finds the
    // name, so the dereference has a value.
    read.name(Setting::kMirror);  // refuses an unknown name, listing the others
    kind = *StudioMirrorNamed(read.text(Setting::kMirror));
  }
  // An option of another mirror would be ignored: the user meant another mirror, or none.
  for (const auto& [id, value] : parsed.values) {
    const PrintSetting& setting = SettingOf(id);
    if (BelongsTo(setting, kind)) continue;
    throw UsageError{std::string(setting.option) + " belongs to --mirror " +
                     MirrorList(setting.mirrors) + ", not to " + StudioMirrorName(kind) +
                     (read.has(Setting::kMirror) ? "" : " (the default)") +
                     ": give that --mirror or leave " + std::string(setting.option) + " out"};
  }
  PrintJob job;
  job.setup = DefaultSetup(kind);
  PrintSetup& setup = job.setup;
  if (read.has(Setting::kDiameter)) setup.mirror.diameterMm = read.length(Setting::kDiameter);
  if (read.has(Setting::kHeight)) setup.mirror.heightMm = read.length(Setting::kHeight);
  if (read.has(Setting::kCentreHeight)) {
    setup.mirror.centreHeightMm = read.length(Setting::kCentreHeight);
  } else if (kind == StudioMirror::Sphere && read.has(Setting::kDiameter)) {
    setup.mirror.centreHeightMm = setup.mirror.diameterMm / 2.0;  // still resting on the sheet
  }
  if (read.has(Setting::kApexHeight)) setup.mirror.apexHeightMm = read.length(Setting::kApexHeight);
  if (read.has(Setting::kEyeDistance)) {
    setup.viewer.distanceMm = read.length(Setting::kEyeDistance);
  }
  if (read.has(Setting::kEyeHeight) && read.has(Setting::kEyeElevation)) {
    throw UsageError{"give --eye-height or --eye-elevation, not both"};
  }
  if (read.has(Setting::kEyeHeight)) setup.viewer.heightMm = read.length(Setting::kEyeHeight);
  // The elevation is turned into a height using the eye distance, which must therefore be read
  // first; --eye-distance above has already set it.
  if (read.has(Setting::kEyeElevation)) {
    setup.viewer.heightMm =
        EyeHeightForElevation(setup.viewer.distanceMm, read.number(Setting::kEyeElevation));
  }
  ReadPaper(read, setup, false);
  if (read.has(Setting::kOrientation)) {
    setup.sheet.orientation = static_cast<Orientation>(read.name(Setting::kOrientation));
  }
  if (read.has(Setting::kMargin)) setup.sheet.marginMm = read.length(Setting::kMargin);
  if (read.has(Setting::kDpi)) setup.dpi = read.number(Setting::kDpi);
  if (read.has(Setting::kScaleCorrection)) {
    setup.scaleCorrectionPercent = read.number(Setting::kScaleCorrection);
  }
  if (read.has(Setting::kFitting)) {
    setup.fitting = static_cast<Fitting>(read.name(Setting::kFitting));
  }
  // The second name of --marks turns the marks on; any other name turns them off.
  if (read.has(Setting::kMarks)) setup.marks = read.name(Setting::kMarks) == 1;
  if (read.has(Setting::kLanguage)) {
    setup.language = static_cast<TextLanguage>(read.name(Setting::kLanguage));
  }
  if (read.has(Setting::kMirrorAt)) setup.mirrorCentreMm = read.point(Setting::kMirrorAt);
  if (read.has(Setting::kPictureWidth)) {
    setup.pictureWidthMm = read.length(Setting::kPictureWidth);
  }
  job.picture = parsed.files[0];
  job.print = parsed.files[1];
  // An empty name would silently drop that output.
  for (const Setting named : {Setting::kReport, Setting::kPreview}) {
    if (read.has(named) && read.text(named).empty()) {
      throw UsageError{std::string(SettingOf(named).option) + " needs a file name"};
    }
  }
  if (read.has(Setting::kReport)) job.report = read.text(Setting::kReport);
  if (read.has(Setting::kPreview)) job.preview = read.text(Setting::kPreview);
  if (read.has(Setting::kPreviewSize)) {
    std::tie(job.previewWidth, job.previewHeight) = read.pixelSize(Setting::kPreviewSize);
  }
  return job;
}

std::string Summary(const PrintJob& job, const PrintPlan& plan) {
  const PrintLayout& layout = plan.layout;
  // The margin is added to the layout's mirror centre, so x 95 with a margin of 10 reads "105 mm
  // from the left". The paper choice is told only for auto paper, and the scale correction only
  // when it differs from 100 %.
  return job.print + ": " + plan.setup.sheet.paper.name + " " +
         (layout.orientation == Orientation::Portrait ? "portrait" : "landscape") + ", " +
         MmText(FileDpi(plan)) + " dpi, " + std::to_string(plan.width) + " x " +
         std::to_string(plan.height) + " pixels; " + MirrorDescription(plan.setup.mirror) +
         " centred " + MmText(layout.mirrorCentreMm.x + layout.marginMm) +
         " mm from the left and " + MmText(layout.mirrorCentreMm.y + layout.marginMm) +
         " mm from the top of the sheet; the picture shows " + MmText(layout.pictureWidthMm) +
         " mm wide in the mirror" +
         (plan.setup.sheet.autoPaper ? "; paper: " + PaperChoiceText(plan.setup.sheet.paper) : "") +
         (plan.setup.scaleCorrectionPercent != 100.0 ? "; " + ScaleCorrectionText(plan.setup)
                                                     : "") +
         "\n";
}

}  // namespace

namespace {

// The words of text filled into lines of at most 80 characters, the first line after `head`
// (from `column` on, or on a line of its own when the head is longer), the others indented to
// `column`. A number and the unit after it stay on one line.
std::string Filled(const std::string& head, const std::string& text, std::size_t column) {
  constexpr std::size_t kWidth = 80;
  std::vector<std::string> words;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    const bool unit = word == "m" || word == "mm" || word == "dpi" || word == "pixels" ||
                      word == "degrees" || word == "degrees," || word == "mm," || word == "m," ||
                      word == "%" || word == "%,";
    // A unit right after a word ending in a digit is glued to it: "60" followed by "mm," becomes
    // the one word "60 mm,", which never splits across lines.
    if (unit && !words.empty() && !words.back().empty() &&
        std::isdigit(static_cast<unsigned char>(words.back().back()))) {
      words.back() += ' ' + word;
    } else {
      words.push_back(word);
    }
    start = end + 1;
  }
  std::string filled = head;
  std::size_t length = head.size();
  // An empty head is padded even at column 0, so Filled("", text, 0) starts the text at once
  // instead of with a newline; a head as long as the column or longer gets a line of its own.
  if (length < column || head.empty()) {
    filled += std::string(column - length, ' ');
  } else {
    filled += '\n' + std::string(column, ' ');
  }
  length = column;
  bool first = true;
  for (const std::string& word : words) {
    // A word that would pass 80 characters starts a new indented line; the first word never wraps,
    // and a word longer than the line overflows it.
    if (!first && length + 1 + word.size() > kWidth) {
      filled += '\n' + std::string(column, ' ');
      length = column;
    } else if (!first) {
      filled += ' ';
      ++length;
    }
    filled += word;
    length += word.size();
    first = false;
  }
  // Every result ends in a newline, so the items can be streamed one after another.
  return filled + '\n';
}

}  // namespace

void PrintPrintUsage(std::ostream& stream) {
  constexpr std::size_t kColumn = 25;  // where the options' texts start
  const auto item = [&](const std::string& head, const std::string& text) {
    stream << Filled("  " + head, text, kColumn);
  };
  // Titles indexed by SettingGroup, in that enum's order.
  const char* const groups[] = {"Mirror:",
                                "Eye (in front of the mirror, at the bottom edge of "
                                "the sheet):",
                                "Sheet:", "Picture:", "Outputs:"};
  stream << "Usage: " << kProgram << " print [OPTIONS] PICTURE OUTPUT\n"
         << "Makes a print at real size for a mirror you own: stand the mirror on the print's\n"
         << "footprint mark, look from the arrow's side at the eye distance and height, and the\n"
         << "PICTURE appears in the mirror. OUTPUT is a PDF whose page is the sheet (print it at\n"
         << "100 %) or a picture file carrying the resolution; its extension picks the format:\n"
         << PrintFileExtensions() << ".\n"
         << "Every option has a default: the command alone gives an A4 print for a cylinder.\n"
         << "Lengths take mm (the default), cm or in: 50, 5cm, 2in; decimals take a point.\n";
  int group = -1;
  for (const PrintSetting& setting : PrintSettings()) {
    // A title is printed each time the group changes, so the table must list its settings grouped;
    // a blank line comes only before the first.
    if (static_cast<int>(setting.group) != group) {
      group = static_cast<int>(setting.group);
      stream << (group == 0 ? "\n" : "") << groups[group] << '\n';
    }
    std::string head(setting.option);
    if (!setting.valueName.empty()) {
      head += ' ';
      head += setting.valueName;
    }
    std::string text(setting.help);
    if (setting.value == SettingValue::kName && text.empty()) {
      text = NameList(setting, true);
    }
    if (setting.value == SettingValue::kPaper) text = PaperNames() + ", " + text;
    if (setting.mirrors != kEveryMirror) text += " [" + MirrorList(setting.mirrors) + "]";
    if (setting.id != Setting::kCentreHeight) {
      // The default is shown for one mirror the setting belongs to, tried as cylinder, then
      // sphere, then cone apex down; when defaults differ between mirrors, the text points to the
      // table of defaults below.
      const StudioMirror any =
          setting.mirrors & MirrorBit(StudioMirror::Cylinder) ? StudioMirror::Cylinder
          : setting.mirrors & MirrorBit(StudioMirror::Sphere) ? StudioMirror::Sphere
                                                              : StudioMirror::ConeApexDown;
      const std::string byDefault = DefaultText(setting, any);
      if (!byDefault.empty()) {
        text += SameDefaultForEveryMirror(setting) ? " (default " + byDefault + ")"
                                                   : " (default per mirror, below)";
      }
    }
    if (setting.value == SettingValue::kLength || setting.value == SettingValue::kNumber ||
        setting.value == SettingValue::kPixelSize) {
      text += "; " + RangeText(setting);
    }
    item(head, text);
    // A setting with forms gets one line for each of its names N: "--N", short for the option
    // followed by N.
    if (!setting.forms.empty()) {
      for (const SettingName& name : setting.names) {
        item("--" + std::string(name.name),
             "short for " + std::string(setting.option) + " " + std::string(name.name));
      }
    }
  }
  // --verbose is parsed apart from the table, so its line is added by hand.
  item("--verbose", "the time of each stage on standard error");
  // The sheet defaults shown here are read from the cylinder's setup.
  stream << "\nDefaults per mirror (A4, " << MmText(DefaultSetup(StudioMirror::Cylinder).dpi)
         << " dpi, margins " << MmText(DefaultSetup(StudioMirror::Cylinder).sheet.marginMm)
         << " mm):\n";
  for (const StudioMirror kind : {StudioMirror::Sphere, StudioMirror::Cylinder,
                                  StudioMirror::ConeApexUp, StudioMirror::ConeApexDown}) {
    // The name is padded or cut to 10 characters; the text starts at index 10, and the name's
    // first 8 characters become the head, with the text at column 12.
    std::string line = StudioMirrorName(kind);
    line.resize(10, ' ');
    bool first = true;
    for (const PrintSetting& setting : PrintSettings()) {
      if (setting.group != SettingGroup::kMirror && setting.group != SettingGroup::kEye) continue;
      if (setting.id == Setting::kMirror) continue;
      const std::string byDefault = DefaultText(setting, kind);
      if (byDefault.empty()) continue;
      line += (first ? "" : ", ") + std::string(setting.option) + " " + byDefault;
      // As typed: "--diameter 60mm".
      if (line.size() > 3 && line.compare(line.size() - 3, 3, " mm") == 0) {
        // Only the space is erased, so "--diameter 60 mm" becomes "--diameter 60mm"; the test sees
        // only the latest addition.
        line.erase(line.size() - 3, 1);
      }
      first = false;
    }
    stream << Filled("  " + line.substr(0, 8), line.substr(10), 12);
  }
  stream << '\n'
         << Filled("",
                   "A setup that can be printed but looks mistyped (an eye closer to the "
                   "mirror than its diameter, a mirror under " +
                       MmText(kLeastMirrorMm) + " mm, a picture under " +
                       MmText(kLeastPictureShare * 100.0) +
                       " % of the mirror's width) gives a warning on standard error, and "
                       "the print is made.",
                   0)
         << "OUTPUT, --preview and --report are new files or replace regular files (never the\n"
         << "PICTURE or one another, by any name or link); all are written, or none.\n"
         << "Exit status: 0 done, 1 the setup cannot work or a file failed (no output is left\n"
         << "and every file is as it was; so too after Ctrl-C), 2 the arguments could not be\n"
         << "understood.\n"
         << "Example: " << kProgram
         << " print --mirror sphere --diameter 8cm photo.jpg print.pdf\n";
}

// Parse, build the job, warn about the setup, then make the print under signal cleanup; the exit
// statuses follow command_line.h.
int RunPrintCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
  PrintJob job;
  bool progress = false;
  bool verbose = false;
  try {
    // Parsing and building the job are both inside this try, so every usage error gives exit 2,
    // while a value refused for its limits gives exit 1.
    const PrintArguments parsed = Parse(arguments);
    // Help is answered before the files are counted, though an argument that fails to parse still
    // fails first.
    if (parsed.help) {
      PrintPrintUsage(out);
      return kExitSuccess;
    }
    job = JobOf(parsed);
    progress = parsed.progress;
    verbose = parsed.verbose;
  } catch (const UsageError& error) {
    // The one message and where to read more, as other command-line tools do.
    err << kProgram << ": " << error.message << "\nTry '" << kProgram << " print --help'.\n";
    return kExitUsage;
  } catch (const std::exception& failure) {
    // Errors other than UsageError, such as a value outside its limits, give exit 1 without the
    // help hint.
    err << kProgram << ": " << WithFullStop(failure.what()) << '\n';
    return kExitCommandFailed;
  }
  const auto warn = [&](const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
      err << kProgram << ": warning: " << WithFullStop(warning) << '\n';
    }
  };
  // Said before a refusal of the layout too (a mistyped unit is often why it has none), but not
  // beside a refusal of the setup's numbers, which says itself what is wrong.
  bool checked = true;
  try {
    // CheckSetup runs here only to decide whether to warn; a refusal is dropped, and the setup
    // goes on to MakePrint unchanged.
    CheckSetup(job.setup);
  } catch (const StudioError&) {
    checked = false;
  }
  if (checked) warn(SetupWarnings(job.setup));

  // The print reads no parameter texts, so the observer has none to quote; it draws the bar.
  const SceneTexts noTexts;
  // With verbose false, this observer never shows pass summaries.
  ConsoleObserver observer(err, progress, false, noTexts);
  observer.begin("print");
  RenderControl control;
  int shown = 0;
  // The callback reports done of total; the bar starts at the first call and is stepped once for
  // each unit since the last call, so a jump from 0 to 5 of 10 draws five steps.
  control.progress = [&](int done, int total) {
    if (shown == 0) observer.progressStart(total);
    for (; shown < done; ++shown) observer.progressStep();
  };
  // Ctrl-C, kill or a closed terminal remove the temporaries, and a file-size limit is an error.
  const SignalCleanup cleanup;
  // Warnings found while the print is made are printed as they come, in the same form as the
  // setup's.
  job.warn = [&warn](const std::string& warning) { warn({warning}); };
  // The stages' times, in the order they first end, shown once the print is made.
  std::vector<std::pair<std::string, double>> stages;
  if (verbose) {
    control.stageTime = [&stages](const char* stage, double seconds) {
      for (auto& [name, total] : stages) {
        if (name == stage) {
          total += seconds;
          return;
        }
      }
      stages.emplace_back(stage, seconds);
    };
  }
  try {
    const PrintPlan plan = MakePrint(job, control);
    // The observer is finished before anything else is printed, so the bar's line is ended first.
    observer.finish();
    warn(LayoutWarnings(plan.setup, plan.layout));
    for (const auto& [name, seconds] : stages) {
      char line[64];
      // The name is padded to 8 and the seconds take 8 places with 3 decimals: "load" at 1.234 s
      // prints as "load", eight spaces and "1.234 s".
      std::snprintf(line, sizeof line, "%-8s %8.3f s", name.c_str(), seconds);
      err << kProgram << ": " << line << '\n';
    }
    // The summary goes to out, the only output on success; warnings and times went to err.
    out << Summary(job, plan);
    return kExitSuccess;
  } catch (const std::exception& failure) {
    // Each failure path also finishes the observer, so the bar's line is ended and the unshown
    // faults are counted before the error line.
    observer.finish();
    err << kProgram << ": " << WithFullStop(FailureMessage(failure)) << '\n';
  } catch (...) {
    observer.finish();
    err << kProgram << ": \n";  // an exception without a message shows an empty one
  }
  return kExitCommandFailed;
}

}  // namespace lustrowidy
