// The table of the print's settings and the texts made from it.
#include "studio/print_settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "studio/make_print.h"
#include "studio/paper_choice.h"
#include "studio/studio_error.h"

// Marks a text for the window's translation catalogue (lupdate looks for this name); the core
// itself keeps the text as it is and does not use Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace lustrowidy {
namespace {

// In the order of StudioMirror.
constexpr std::array<SettingName, 4> kMirrorNames{{
    {"sphere", "", QT_TRANSLATE_NOOP("PrintSetting", "Kula")},
    {"cylinder", "", QT_TRANSLATE_NOOP("PrintSetting", "Walec")},
    {"cone-a", "apex up", QT_TRANSLATE_NOOP("PrintSetting", "Stożek wierzchołkiem do góry")},
    {"cone-v", "apex down", QT_TRANSLATE_NOOP("PrintSetting", "Stożek wierzchołkiem w dół")},
}};
// In the order of Orientation.
constexpr std::array<SettingName, 3> kOrientationNames{{
    {"portrait", "", QT_TRANSLATE_NOOP("PrintSetting", "pionowy")},
    {"landscape", "", QT_TRANSLATE_NOOP("PrintSetting", "poziomy")},
    {"auto", "the one with the larger picture",
     QT_TRANSLATE_NOOP("PrintSetting", "dowolny (większy obraz)")},
}};
// In the order of Fitting.
constexpr std::array<SettingName, 2> kFittingNames{{
    {"fit", "the whole picture", QT_TRANSLATE_NOOP("PrintSetting", "cały obraz")},
    {"fill", "cropped", QT_TRANSLATE_NOOP("PrintSetting", "wypełnij lustro (przycięty)")},
}};
// In the order of TextLanguage.
constexpr std::array<SettingName, 2> kLanguageNames{{
    {"en", "English", ""},
    {"pl", "Polish", ""},
}};
// Index 0 is none and index 1 is all, and both carry text for the command line's help; only all
// has a label for the window.
constexpr std::array<SettingName, 2> kMarksNames{{
    {"none", "only the anamorphosis", ""},
    {"all", "footprint, centre, arrow and legend",
     QT_TRANSLATE_NOOP("PrintSetting", "obrys lustra, krzyżyk, strzałka i opis")},
}};

// These three bits, without the sphere, make BelongsTo false for the sphere on --height.
constexpr MirrorSet kTubesAndCones = MirrorBit(StudioMirror::Cylinder) |
                                     MirrorBit(StudioMirror::ConeApexUp) |
                                     MirrorBit(StudioMirror::ConeApexDown);

// The --paper help states 90 % in its text, so changing the share fails the build until the help
// says the new value.
static_assert(kAutoPaperShare == 0.9, "--paper's help gives the share");

using V = SettingValue;
using G = SettingGroup;

// The limits of the lengths: positive ones from a tenth of a millimetre (the finest a length is
// shown or measured) to kMaxLengthMm, the others from 0.
// Sized by its entries, so that a new setting is one entry here and one name in Setting.
const auto kSettings = std::to_array<PrintSetting>({
    {.id = Setting::kMirror,
     .option = "--mirror",
     .valueName = "KIND",
     .value = V::kName,
     .group = G::kMirror,
     .meaning = "the mirror's kind",
     .names = kMirrorNames,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Lustro"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting",
                              "Lustro, które masz. Zmiana rodzaju wpisuje jego typowe wymiary i "
                              "miejsce oka.")},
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
     .most = kMaxLengthMm,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Średnica"),
     .tip =
         QT_TRANSLATE_NOOP("PrintSetting",
                           "Średnica lustra: walca, kuli, podstawy stożka stojącego na podstawie, "
                           "górnej krawędzi stożka odwróconego.")},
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
     .mirrors = kTubesAndCones,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Wysokość"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting", "Wysokość walca albo stożka, od końca do końca.")},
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
     .alias = "--center-height",
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Środek kuli nad kartką"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting",
                              "Wysokość środka kuli nad kartką; połowa średnicy, gdy kula leży na "
                              "kartce.")},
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
     .mirrors = MirrorBit(StudioMirror::ConeApexDown),
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Wierzchołek nad kartką"),
     .tip = QT_TRANSLATE_NOOP(
         "PrintSetting", "Wysokość wierzchołka odwróconego stożka nad kartką (na podstawce).")},
    {.id = Setting::kEyeDistance,
     .option = "--eye-distance",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kEye,
     .meaning = "from the mirror's axis",
     .help = "from the mirror's axis, along the sheet (0: straight above)",
     .unit = "mm",
     .least = 0.0,
     .most = kMaxLengthMm,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Oko: odległość"),
     .tip =
         QT_TRANSLATE_NOOP("PrintSetting",
                           "Odległość oka od osi lustra, w poziomie; 0: oko dokładnie nad lustrem. "
                           "Oko patrzy od dolnej krawędzi kartki.")},
    {.id = Setting::kEyeHeight,
     .option = "--eye-height",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kEye,
     .meaning = "the eye above the paper",
     .help = "above the paper",
     .unit = "mm",
     .least = kLeastLengthMm,
     .most = kMaxLengthMm,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Oko: wysokość"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting", "Wysokość oka nad kartką.")},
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
     .mostExcluded = true,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Oko: kąt"),
     .tip =
         QT_TRANSLATE_NOOP("PrintSetting", "Kąt oka nad kartką, widziany od podstawy osi lustra.")},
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
     .most = kMaxLengthMm,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Papier"),
     .tip = QT_TRANSLATE_NOOP(
         "PrintSetting", "Format kartki: nazwa z listy albo wymiary, np. 210x297 albo 8,5x11in.")},
    {.id = Setting::kOrientation,
     .option = "--orientation",
     .valueName = "O",
     .value = V::kName,
     .group = G::kSheet,
     .meaning = "how the sheet lies",
     .names = kOrientationNames,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Układ"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting",
                              "Układ kartki; dowolny wybiera ten, który daje większy obraz.")},
    {.id = Setting::kMargin,
     .option = "--margin",
     .valueName = "LENGTH",
     .value = V::kLength,
     .group = G::kSheet,
     .meaning = "on every side of the sheet",
     .help = "unprinted edge on every side",
     .unit = "mm",
     .least = 0.0,
     .most = kMaxLengthMm,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Margines"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting",
                              "Margines z każdej strony kartki, którego drukarka nie zadrukuje.")},
    {.id = Setting::kDpi,
     .option = "--dpi",
     .valueName = "N",
     .value = V::kNumber,
     .group = G::kSheet,
     .meaning = "the print's resolution",
     .help = "resolution in dots per inch",
     .unit = "dpi",
     .least = kMinDpi,
     .most = kMaxDpi,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Rozdzielczość"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting", "Rozdzielczość wydruku w punktach na cal.")},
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
     .most = kMostScalePercent,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Skala drukarki"),
     .tip = QT_TRANSLATE_NOOP(
         "PrintSetting", "Skala, w jakiej drukarka drukuje, w procentach prawdziwego rozmiaru.")},
    {.id = Setting::kFitting,
     .option = "--fitting",
     .valueName = "fit|fill",
     .value = V::kName,
     .group = G::kPicture,
     .meaning = "the picture's fitting",
     .help = "fit: the whole picture shows, as large as it can; fill: the picture covers all "
             "the mirror shows of the sheet, its edges cropped",
     .names = kFittingNames,
     .forms = "--fit, --fill",
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Dopasowanie"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting",
                              "Cały obraz widoczny w lustrze, albo obraz wypełniający wszystko, co "
                              "lustro pokazuje z kartki, przycięty.")},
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
     .most = kMaxLengthMm,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Szerokość obrazu"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting",
                              "Szerokość obrazu, jaką widzi oko w lustrze, w milimetrach przy osi "
                              "lustra.")},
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
     .most = kMaxLengthMm,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Miejsce lustra"),
     .tip = QT_TRANSLATE_NOOP("PrintSetting", "Środek lustra od lewego górnego rogu kartki.")},
    {.id = Setting::kMarks,
     .option = "--marks",
     .valueName = "none|all",
     .value = V::kName,
     .group = G::kOutputs,
     .meaning = "the marks",
     .help = "none: only the anamorphosis; all: the mirror's footprint and centre, an arrow to "
             "the eye, a legend and 100 mm and 4 in scale bars to check the print's size",
     .names = kMarksNames,
     .label = QT_TRANSLATE_NOOP("PrintSetting", "Znaczniki"),
     .tip =
         QT_TRANSLATE_NOOP("PrintSetting",
                           "Rysuje na wydruku miejsce lustra, kierunek do oka i opis ustawienia; "
                           "bez nich wydruk zawiera tylko lustrowidę.")},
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
    {.id = Setting::kLanguage,
     .option = "--language",
     .valueName = "en|pl",
     .value = V::kName,
     .group = G::kOutputs,
     .meaning = "the language of the print's texts",
     .help = "the language of the legend and the arrow on the print: en (English) or pl "
             "(Polish)",
     .names = kLanguageNames},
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
});

// Joins with commas and an "or" before the last item: {a} gives "a", {a, b} gives "a or b", {a, b,
// c} gives "a, b or c", and no items give an empty text.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    // k + 1 == size only for the last item, which is the one joined with " or ".
    if (k > 0) text += k + 1 == items.size() ? " or " : ", ";
    text += items[k];
  }
  return text;
}

// The lower limit, in millimetres where the upper one may be in metres: "0.1 mm", "0", "10".
MessageValue LeastValue(const PrintSetting& setting) {
  // Only millimetre settings with a positive lower limit carry the unit, for example 0.1 becomes
  // "0.1 mm"; a zero limit or one in another unit is shown bare, like "0" or "10".
  const bool ownUnit = setting.unit == "mm" && setting.least != 0.0;
  return LimitValue(setting.least, ownUnit ? setting.unit : std::string_view());
}

}  // namespace

// The table is in Setting's order, which SettingOf relies on.
std::span<const PrintSetting> PrintSettings() {
  return kSettings;
}

// Indexes the table directly, so entry k must have id k; a new setting must keep its entry in the
// same place as its name in Setting.
const PrintSetting& SettingOf(Setting id) {
  return kSettings[static_cast<std::size_t>(id)];
}

// A linear search over the options and their aliases; an alias counts only when it is non-empty,
// so "--center-height" finds the centre-height setting and an unknown option gives null.
const PrintSetting* SettingNamed(std::string_view option) {
  for (const PrintSetting& setting : kSettings) {
    if (setting.option == option || (!setting.alias.empty() && setting.alias == option)) {
      return &setting;
    }
  }
  return nullptr;
}

std::string LimitText(double value, std::string_view unit) {
  // Whole metres of a millimetre limit are shown in metres: 2000 becomes MmText(2) followed by "
  // m", while 1500 stays in millimetres.
  if (unit == "mm" && value >= 1000.0 && std::fmod(value, 1000.0) == 0.0) {
    return MmText(value / 1000.0) + " m";
  }
  std::string text;
  // Values that are tiny or huge but not zero use three significant digits in general form, such
  // as "0.01" or "1e+09", with a decimal point whatever the locale; zero and ordinary values go
  // through MmText.
  if (value != 0.0 && (std::fabs(value) < 0.05 || std::fabs(value) >= 1e9)) {
    char buffer[32];  // "%.3g", with a point whatever the C locale
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 3);
    // If to_chars fails, the text stays empty.
    text.assign(buffer, written.ec == std::errc() ? written.ptr : buffer);
  } else {
    text = MmText(value);
  }
  // The unit follows after one space, and nothing is added when the unit is empty.
  return unit.empty() ? text : text + " " + std::string(unit);
}

StudioMessage RangeMessage(const PrintSetting& setting) {
  // One excluded limit switches the whole message to the open form; the eye's elevation, with both
  // limits excluded, gets it.
  const bool excluded = setting.leastExcluded || setting.mostExcluded;
  return {excluded ? MessageId::kRangeExcluded : MessageId::kRange,
          {LeastValue(setting), LimitValue(setting.most, setting.unit)}};
}

std::string RangeText(const PrintSetting& setting) {
  return MessageText(RangeMessage(setting));
}

bool InRange(const PrintSetting& setting, double value) {
  // Each limit is checked inclusively unless it is marked excluded; elevation 90 fails because
  // mostExcluded is set, while a margin of 0 passes.
  const bool aboveLeast = setting.leastExcluded ? value > setting.least : value >= setting.least;
  const bool belowMost = setting.mostExcluded ? value < setting.most : value <= setting.most;
  return aboveLeast && belowMost;  // false for NaN
}

// The arguments are the setting, its lower and upper limit, its meaning and the value; the value
// is the text as typed when there is one, so the message repeats the input, and otherwise the
// number with its unit.
StudioMessage OutOfRangeMessage(const PrintSetting& setting, double value, std::string_view typed) {
  const bool excluded = setting.leastExcluded || setting.mostExcluded;
  return {excluded ? MessageId::kOutsideLimitsOpen : MessageId::kOutsideLimits,
          {SettingValueOf(setting.id), LeastValue(setting), LimitValue(setting.most, setting.unit),
           TextValue(std::string(setting.meaning)),
           typed.empty() ? LimitValue(value, setting.unit) : TextValue(std::string(typed))}};
}

// Throws a StudioError carrying the out-of-range message for any value InRange rejects, NaN
// included.
void CheckRange(const PrintSetting& setting, double value, std::string_view typed) {
  if (!InRange(setting, value)) throw StudioError(OutOfRangeMessage(setting, value, typed));
}

// For example, the orientation names with meanings give "portrait, landscape or auto (the one with
// the larger picture)"; names with an empty meaning get no brackets.
std::string NameList(const PrintSetting& setting, bool meanings) {
  std::vector<std::string> items;
  for (const SettingName& name : setting.names) {
    std::string item(name.name);
    if (meanings && !name.meaning.empty()) item += " (" + std::string(name.meaning) + ")";
    items.push_back(item);
  }
  return Joined(items);
}

// Goes through kMirrorNames in table order and keeps the mirrors whose bit is set, so
// kTubesAndCones gives "cylinder, cone-a or cone-v".
std::string MirrorList(MirrorSet mirrors) {
  std::vector<std::string> items;
  for (const SettingName& name : kMirrorNames) {
    const auto kind = StudioMirrorNamed(name.name);
    if (kind && (mirrors & MirrorBit(*kind)) != 0) items.emplace_back(name.name);
  }
  return Joined(items);
}

// True when the setting's mirror mask has this kind's bit.
bool BelongsTo(const PrintSetting& setting, StudioMirror kind) {
  return (setting.mirrors & MirrorBit(kind)) != 0;
}

std::string DefaultText(const PrintSetting& setting, StudioMirror kind) {
  // A setting that does not apply to this mirror has no default text.
  if (!BelongsTo(setting, kind)) return "";
  const PrintSetup s = DefaultSetup(kind);
  const auto mm = [](double value) { return MmText(value) + " mm"; };
  switch (setting.id) {
    case Setting::kMirror:
      // The mirror's default is taken from the cylinder's default setup whatever kind is asked
      // for, so the text does not depend on kind.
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
    // Indexes the names by the enum's value, which needs kOrientationNames to be in Orientation's
    // order; the fitting case below relies on the same for Fitting.
    case Setting::kOrientation:
      return std::string(SettingOf(Setting::kOrientation)
                             .names[static_cast<std::size_t>(s.sheet.orientation)]
                             .name);
    case Setting::kMargin:
      return mm(s.sheet.marginMm);
    case Setting::kDpi:
      // The resolution and the scale percent have no unit in this text, unlike the lengths above.
      return MmText(s.dpi);
    case Setting::kScaleCorrection:
      return MmText(s.scaleCorrectionPercent);
    case Setting::kFitting:
      return std::string(
          SettingOf(Setting::kFitting).names[static_cast<std::size_t>(s.fitting)].name);
    case Setting::kMarks:
      return s.marks ? "all" : "none";
    case Setting::kLanguage:
      return std::string(LanguageCode(s.language));
    case Setting::kPreviewSize:
      return std::to_string(kPreviewWidth) + "x" + std::to_string(kPreviewHeight);
    // The elevation, picture width, mirror position, the file outputs, progress and help have no
    // default text.
    default:
      return "";
  }
}

// Compares the default text across the mirror kinds the setting applies to; a setting that applies
// to no kind or to one kind counts as the same for all.
bool SameDefaultForEveryMirror(const PrintSetting& setting) {
  std::string first;
  bool any = false;
  for (const StudioMirror kind : {StudioMirror::Sphere, StudioMirror::Cylinder,
                                  StudioMirror::ConeApexUp, StudioMirror::ConeApexDown}) {
    if (!BelongsTo(setting, kind)) continue;
    const std::string text = DefaultText(setting, kind);
    // The first kind whose text differs from the one before decides the result: --height differs
    // between the cylinder and a cone when their default setups differ.
    if (any && text != first) return false;
    first = text;
    any = true;
  }
  return true;
}

}  // namespace lustrowidy
