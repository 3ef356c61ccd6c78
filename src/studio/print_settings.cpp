// The table of the print's settings and the texts made from it.
#include "studio/print_settings.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "studio/make_print.h"
#include "studio/paper_choice.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

constexpr std::array<SettingName, 4> kMirrorNames{{
    {"sphere", ""},
    {"cylinder", ""},
    {"cone-a", "apex up"},
    {"cone-v", "apex down"},
}};
constexpr std::array<SettingName, 3> kOrientationNames{{
    {"portrait", ""},
    {"landscape", ""},
    {"auto", "the one with the larger picture"},
}};
constexpr std::array<SettingName, 2> kFittingNames{{
    {"fit", "the whole picture"},
    {"fill", "cropped"},
}};
constexpr std::array<SettingName, 2> kMarksNames{{
    {"none", "only the anamorphosis"},
    {"all", "footprint, centre, arrow and legend"},
}};

constexpr MirrorSet kTubesAndCones = MirrorBit(StudioMirror::Cylinder) |
                                     MirrorBit(StudioMirror::ConeApexUp) |
                                     MirrorBit(StudioMirror::ConeApexDown);

static_assert(kAutoPaperShare == 0.9, "--paper's help gives the share");

using V = SettingValue;
using G = SettingGroup;

// The limits of the lengths: positive ones from a tenth of a millimetre (the finest a length is
// shown or measured) to kMaxLengthMm, the others from 0.
const std::array<PrintSetting, 22> kSettings{{
    {.id = Setting::kMirror,
     .option = "--mirror",
     .valueName = "KIND",
     .value = V::kName,
     .group = G::kMirror,
     .meaning = "the mirror's kind",
     .names = kMirrorNames},
    {.id = Setting::kDiameter,
     .option = "--diameter",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kMirror,
     .meaning = "the mirror's diameter",
     .help = "the ball's, the tube's, the apex-up cone's base or the apex-down cone's top "
             "diameter",
     .unit = "mm",
     .least = kLeastLengthMm,
     .most = kMaxLengthMm},
    {.id = Setting::kHeight,
     .option = "--height",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kMirror,
     .meaning = "the mirror's height",
     .help = "the tube's or the cone's height",
     .unit = "mm",
     .least = kLeastLengthMm,
     .most = kMaxLengthMm,
     .mirrors = kTubesAndCones},
    {.id = Setting::kCentreHeight,
     .option = "--centre-height",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kMirror,
     .meaning = "the ball's centre above the paper",
     .help = "the ball's centre above the paper (default: resting on it, half the diameter)",
     .unit = "mm",
     .least = 0.0,
     .most = kMaxLengthMm,
     .mirrors = MirrorBit(StudioMirror::Sphere),
     .alias = "--center-height"},
    {.id = Setting::kApexHeight,
     .option = "--apex-height",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kMirror,
     .meaning = "the apex above the paper",
     .help = "the apex-down cone's apex above the paper (on a stand)",
     .unit = "mm",
     .least = 0.0,
     .most = kMaxLengthMm,
     .mirrors = MirrorBit(StudioMirror::ConeApexDown)},
    {.id = Setting::kEyeDistance,
     .option = "--eye-distance",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kEye,
     .meaning = "from the mirror's axis",
     .help = "from the mirror's axis, along the sheet (0: straight above)",
     .unit = "mm",
     .least = 0.0,
     .most = kMaxLengthMm},
    {.id = Setting::kEyeHeight,
     .option = "--eye-height",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kEye,
     .meaning = "the eye above the paper",
     .help = "above the paper",
     .unit = "mm",
     .least = kLeastLengthMm,
     .most = kMaxLengthMm},
    {.id = Setting::kEyeElevation,
     .option = "--eye-elevation",
     .valueName = "DEG",
     .value = V::kNumber,
     .group = G::kEye,
     .meaning = "the eye's elevation",
     .help = "instead of the height: degrees above the sheet, seen from the foot of the "
             "mirror's axis",
     .unit = "degrees",
     .least = 0.0,
     .most = 90.0,
     .leastExcluded = true,
     .mostExcluded = true},
    {.id = Setting::kPaper,
     .option = "--paper",
     .valueName = "NAME|WxH|auto",
     .value = V::kPaper,
     .group = G::kSheet,
     .meaning = "the sheet's sides",
     // The help puts PaperNames() first.
     .help = "or a size such as 300x400mm, or auto: the smallest of these (else the smallest "
             "size in whole cm) on which the print fits, the picture at least 90 % as wide as "
             "no sheet would limit it",
     .unit = "mm",
     .least = kLeastLengthMm,
     .most = kMaxLengthMm},
    {.id = Setting::kOrientation,
     .option = "--orientation",
     .valueName = "O",
     .value = V::kName,
     .group = G::kSheet,
     .meaning = "how the sheet lies",
     .names = kOrientationNames},
    {.id = Setting::kMargin,
     .option = "--margin",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kSheet,
     .meaning = "on every side of the sheet",
     .help = "unprinted edge on every side",
     .unit = "mm",
     .least = 0.0,
     .most = kMaxLengthMm},
    {.id = Setting::kDpi,
     .option = "--dpi",
     .valueName = "N",
     .value = V::kNumber,
     .group = G::kSheet,
     .meaning = "the print's resolution",
     .help = "resolution in dots per inch",
     .unit = "dpi",
     .least = kMinDpi,
     .most = kMaxDpi},
    {.id = Setting::kScaleCorrection,
     .option = "--scale-correction",
     .valueName = "PERCENT",
     .value = V::kNumber,
     .group = G::kSheet,
     .meaning = "the printer's scale",
     .help = "the printer prints at PERCENT of true size (the 100 mm bar of lustrowidy-cli "
             "calibrate's page measures PERCENT mm): the print is made 100/PERCENT times as "
             "large, so that printed at 100 % it measures true size; the legend says so",
     .unit = "%",
     .least = kLeastScalePercent,
     .most = kMostScalePercent},
    {.id = Setting::kFitting,
     .option = "--fitting",
     .valueName = "fit|fill",
     .value = V::kName,
     .group = G::kPicture,
     .meaning = "the picture's fitting",
     .help = "fit: the whole picture shows, as large as it can; fill: the picture covers all "
             "the mirror shows of the sheet, its edges cropped",
     .names = kFittingNames,
     .forms = "--fit, --fill"},
    {.id = Setting::kPictureWidth,
     .option = "--picture-width",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kPicture,
     .meaning = "the picture's width in the mirror",
     .help = "fix the picture's width as it shows in the mirror: its width as the eye sees "
             "it, in mm at the mirror's axis, as the summary gives it, fit and fill alike "
             "(default: as large as fits)",
     .unit = "mm",
     .least = kLeastLengthMm,
     .most = kMaxLengthMm},
    {.id = Setting::kMirrorAt,
     .option = "--mirror-at",
     .valueName = "X,Y",
     .value = V::kPoint,
     .group = G::kPicture,
     .meaning = "the mirror's centre",
     .help = "fix the mirror's centre, from the sheet's top-left corner (default: where the "
             "anamorphosis fits)",
     .unit = "mm",
     .least = 0.0,
     .most = kMaxLengthMm},
    {.id = Setting::kMarks,
     .option = "--marks",
     .valueName = "none|all",
     .value = V::kName,
     .group = G::kOutputs,
     .meaning = "the marks",
     .help = "none: only the anamorphosis; all: the mirror's footprint and centre, an arrow to "
             "the eye, a legend and 100 mm and 4 in scale bars to check the print's size",
     .names = kMarksNames},
    {.id = Setting::kPreview,
     .option = "--preview",
     .valueName = "FILE",
     .value = V::kFile,
     .group = G::kOutputs,
     .meaning = "the preview",
     .help = "the eye's view of the mirror standing on the print"},
    {.id = Setting::kPreviewSize,
     .option = "--preview-size",
     .valueName = "WxH",
     .value = V::kPixelSize,
     .group = G::kOutputs,
     .meaning = "the preview's sides",
     .help = "its size in pixels",
     .unit = "pixels",
     .least = 1.0,
     .most = static_cast<double>(kMaxPreviewSide)},
    {.id = Setting::kReport,
     .option = "--report",
     .valueName = "FILE",
     .value = V::kFile,
     .group = G::kOutputs,
     .meaning = "the report",
     .help = "the print's geometry as JSON, with the classic texts that show its view in the "
             "window's check view"},
    {.id = Setting::kProgress,
     .option = "--progress",
     .value = V::kSwitch,
     .group = G::kOutputs,
     .help = "a progress bar on standard error"},
    {.id = Setting::kHelp,
     .option = "--help",
     .value = V::kSwitch,
     .group = G::kOutputs,
     .help = "show this help"},
}};

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) text += k + 1 == items.size() ? " or " : ", ";
    text += items[k];
  }
  return text;
}

// The lower limit, in millimetres where the upper one may be in metres: "0.1 mm", "0", "10".
std::string LeastText(const PrintSetting& setting) {
  const bool ownUnit = setting.unit == "mm" && setting.least != 0.0;
  return LimitText(setting.least, ownUnit ? setting.unit : std::string_view());
}

}  // namespace

std::span<const PrintSetting> PrintSettings() {
  return kSettings;
}

const PrintSetting& SettingOf(Setting id) {
  return kSettings[static_cast<std::size_t>(id)];
}

const PrintSetting* SettingNamed(std::string_view option) {
  for (const PrintSetting& setting : kSettings) {
    if (setting.option == option || (!setting.alias.empty() && setting.alias == option)) {
      return &setting;
    }
  }
  return nullptr;
}

std::string LimitText(double value, std::string_view unit) {
  if (unit == "mm" && value >= 1000.0 && std::fmod(value, 1000.0) == 0.0) {
    return MmText(value / 1000.0) + " m";
  }
  std::string text;
  if (value != 0.0 && (std::fabs(value) < 0.05 || std::fabs(value) >= 1e9)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    text = buffer;
  } else {
    text = MmText(value);
  }
  return unit.empty() ? text : text + " " + std::string(unit);
}

std::string RangeText(const PrintSetting& setting) {
  std::string text = LeastText(setting) + " to " + LimitText(setting.most, setting.unit);
  if (setting.leastExcluded || setting.mostExcluded) text += ", both excluded";
  return text;
}

bool InRange(const PrintSetting& setting, double value) {
  const bool aboveLeast = setting.leastExcluded ? value > setting.least : value >= setting.least;
  const bool belowMost = setting.mostExcluded ? value < setting.most : value <= setting.most;
  return aboveLeast && belowMost;  // false for NaN
}

void CheckRange(const PrintSetting& setting, double value, std::string_view typed) {
  if (InRange(setting, value)) return;
  const std::string shown = typed.empty() ? LimitText(value, setting.unit) : std::string(typed);
  throw StudioError(std::string(setting.option) + " must lie between " + LeastText(setting) +
                    " and " + LimitText(setting.most, setting.unit) +
                    (setting.leastExcluded || setting.mostExcluded ? ", both excluded" : "") +
                    " (" + std::string(setting.meaning) + "), not " + shown);
}

std::string NameList(const PrintSetting& setting, bool meanings) {
  std::vector<std::string> items;
  for (const SettingName& name : setting.names) {
    std::string item(name.name);
    if (meanings && !name.meaning.empty()) item += " (" + std::string(name.meaning) + ")";
    items.push_back(item);
  }
  return Joined(items);
}

std::string MirrorList(MirrorSet mirrors) {
  std::vector<std::string> items;
  for (const SettingName& name : kMirrorNames) {
    const auto kind = StudioMirrorNamed(name.name);
    if (kind && (mirrors & MirrorBit(*kind)) != 0) items.emplace_back(name.name);
  }
  return Joined(items);
}

bool BelongsTo(const PrintSetting& setting, StudioMirror kind) {
  return (setting.mirrors & MirrorBit(kind)) != 0;
}

std::string DefaultText(const PrintSetting& setting, StudioMirror kind) {
  if (!BelongsTo(setting, kind)) return "";
  const PrintSetup s = DefaultSetup(kind);
  const auto mm = [](double value) { return MmText(value) + " mm"; };
  switch (setting.id) {
    case Setting::kMirror:
      return StudioMirrorName(DefaultSetup(StudioMirror::Cylinder).mirror.kind);
    case Setting::kDiameter:
      return mm(s.mirror.diameterMm);
    case Setting::kHeight:
      return mm(s.mirror.heightMm);
    case Setting::kCentreHeight:
      return mm(s.mirror.centreHeightMm);
    case Setting::kApexHeight:
      return mm(s.mirror.apexHeightMm);
    case Setting::kEyeDistance:
      return mm(s.viewer.distanceMm);
    case Setting::kEyeHeight:
      return mm(s.viewer.heightMm);
    case Setting::kPaper:
      return s.sheet.paper.name;
    case Setting::kOrientation:
      return std::string(SettingOf(Setting::kOrientation)
                             .names[static_cast<std::size_t>(s.sheet.orientation)]
                             .name);
    case Setting::kMargin:
      return mm(s.sheet.marginMm);
    case Setting::kDpi:
      return MmText(s.dpi);
    case Setting::kScaleCorrection:
      return MmText(s.scaleCorrectionPercent);
    case Setting::kFitting:
      return std::string(
          SettingOf(Setting::kFitting).names[static_cast<std::size_t>(s.fitting)].name);
    case Setting::kMarks:
      return s.marks ? "all" : "none";
    case Setting::kPreviewSize:
      return std::to_string(kPreviewWidth) + "x" + std::to_string(kPreviewHeight);
    default:
      return "";
  }
}

bool SameDefaultForEveryMirror(const PrintSetting& setting) {
  std::string first;
  bool any = false;
  for (const StudioMirror kind : {StudioMirror::Sphere, StudioMirror::Cylinder,
                                  StudioMirror::ConeApexUp, StudioMirror::ConeApexDown}) {
    if (!BelongsTo(setting, kind)) continue;
    const std::string text = DefaultText(setting, kind);
    if (any && text != first) return false;
    first = text;
    any = true;
  }
  return true;
}

}  // namespace lustrowidy
