// The print's settings, each described once: its option, the kind and unit of its value, the
// mirrors it belongs to, its limits (from the constants the checks use), its default per mirror
// and its help. The batch tool's option reader and help, and the studio's range messages, are
// all made from this table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "studio/print_setup.h"
#include "studio/studio_message.h"

namespace lustrowidy {

enum class Setting {
  kMirror,
  kDiameter,
  kHeight,
  kCentreHeight,
  kApexHeight,
  kEyeDistance,
  kEyeHeight,
  kEyeElevation,
  kPaper,
  kOrientation,
  kMargin,
  kDpi,
  kScaleCorrection,
  kFitting,
  kPictureWidth,
  kMirrorAt,
  kMarks,
  kPreview,
  kPreviewSize,
  kReport,
  kLanguage,
  kProgress,
  kHelp,
};

// What a setting's value is.
enum class SettingValue {
  kLength,     // a length with an optional unit, held in millimetres
  kNumber,     // a plain number in the setting's unit (dpi, degrees)
  kName,       // one of the setting's names
  kPaper,      // a paper name or WxH
  kPoint,      // X,Y: two lengths
  kPixelSize,  // WIDTHxHEIGHT in whole pixels
  kFile,       // a file name
  kSwitch,     // no value
};

// The groups of the help, in its order.
enum class SettingGroup { kMirror, kEye, kSheet, kPicture, kOutputs };

// One of the names a kName setting takes, and what it means.
struct SettingName {
  std::string_view name;
  std::string_view meaning;     // shown beside the name in lists; may be empty
  std::string_view label = {};  // the window's text for it (Polish, translated), or empty
};

// The mirrors a setting belongs to, a bit per StudioMirror.
using MirrorSet = unsigned;
constexpr MirrorSet MirrorBit(StudioMirror kind) {
  return 1u << static_cast<unsigned>(kind);
}
inline constexpr MirrorSet kEveryMirror = 0xFu;

struct PrintSetting {
  Setting id = {};
  std::string_view option = {};     // "--diameter"
  std::string_view valueName = {};  // "LENGTH" in the help; empty for a switch
  SettingValue value = {};
  SettingGroup group = {};
  std::string_view meaning = {};  // "the mirror's diameter": names the value in messages
  std::string_view help = {};     // the help's text, one paragraph
  std::string_view unit = {};     // the unit of the limits as messages give it: "mm", "dpi", ...
  double least = 0.0;             // the limits of a number (of each of a point's or size's parts)
  double most = 0.0;
  bool leastExcluded = false;  // the limits themselves are refused
  bool mostExcluded = false;
  std::span<const SettingName> names = {};  // the names of a kName setting
  MirrorSet mirrors = kEveryMirror;
  std::string_view alias = {};  // another spelling of the option ("--center-height"), or empty
  std::string_view forms = {};  // switches that set its value ("--fit, --fill"), for the help
  // The window's words, in its designed Polish; the window translates them through its
  // catalogue (context "PrintSetting"); messages in the window name the setting by it.
  std::string_view label = {};  // "Średnica"; the form adds the unit: "Średnica (mm)"
  std::string_view tip = {};    // the field's tooltip; the form adds the limits and default
};

// The context of the settings' labels and tips in the window's translation catalogue.
inline constexpr const char* kSettingContext = "PrintSetting";

// Every setting, in the help's order.
std::span<const PrintSetting> PrintSettings();
const PrintSetting& SettingOf(Setting id);
// The setting of an option or its alias, or nullptr.
const PrintSetting* SettingNamed(std::string_view option);

// The limits as messages give them: "0.1 mm to 100 m", "10 to 4800 dpi"; as a message, for a
// front end to say in its language.
std::string RangeText(const PrintSetting& setting);
StudioMessage RangeMessage(const PrintSetting& setting);
bool InRange(const PrintSetting& setting, double value);
// Throws StudioError when the value lies outside the setting's limits: "--dpi must lie between
// 10 and 4800 dpi (the print's resolution), not 5". `typed` is the value as the user typed it;
// when empty, the value itself is shown.
void CheckRange(const PrintSetting& setting, double value, std::string_view typed = {});
// The message of CheckRange's refusal.
StudioMessage OutOfRangeMessage(const PrintSetting& setting, double value,
                                std::string_view typed = {});

// "sphere, cylinder, cone-a or cone-v": a kName setting's names; with their meanings when asked.
std::string NameList(const PrintSetting& setting, bool meanings = false);
// "cylinder, cone-a or cone-v": the mirrors a setting belongs to.
std::string MirrorList(MirrorSet mirrors);
bool BelongsTo(const PrintSetting& setting, StudioMirror kind);

// The setting's default for a mirror, as the help shows it ("50 mm", "A4"), or empty when it has
// none to show.
std::string DefaultText(const PrintSetting& setting, StudioMirror kind);
// True when the default is the same for every mirror the setting belongs to.
bool SameDefaultForEveryMirror(const PrintSetting& setting);

// A length, a number or an angle as messages show it: "0.1 mm", "100 m", "4800".
std::string LimitText(double value, std::string_view unit);

}  // namespace lustrowidy
