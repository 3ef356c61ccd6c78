// The studio's messages as data: an identifier and its values. Each front end renders them in
// its language and names the settings in its own terms (the batch tool by its options, the
// window by its labels), so that no front end rewrites another's text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lustrowidy {

enum class Setting;

// The languages the studio's texts are written in.
enum class TextLanguage { kEnglish, kPolish };

enum class MessageId {
  // Reading what was typed.
  kNotALength,         // {0} setting, {1} text
  kNotANumber,         // {0} setting, {1} text
  kNotASize,           // {0} setting, {1} text
  kOutOfRangeText,     // {0} setting, {1} text
  kOutOfRangeWithin,   // {0} setting, {1} text, {2} range
  kDecimalComma,       // {0} setting, {1} text, {2} text mended, {3} kind message
  kNotPaper,           // {0} setting, {1} text, {2} paper names
  kNotPaperComma,      // {0} setting, {1} text, {2} paper names, {3} text mended
  kPaperNotPositive,   // {0} setting
  kOutsideLimits,      // {0} setting, {1} least, {2} most, {3} meaning, {4} value
  kOutsideLimitsOpen,  // the same, both limits excluded
  // The setup's refusals.
  kEyeInsideBall,       // {0} eye distance, {1} radius
  kEyeAboveTube,        // {0} eye distance, {1} radius
  kEyeInsideTube,       // {0} eye distance, {1} radius
  kEyeInsideCone,       // {0} eye height, {1} apex height
  kConeFacesDown,       // {0} eye height, {1} eye distance, {2} least distance
  kMarginTooWide,       // {0} margin, {1} its value, {2} least printable, {3} side, {4} most
  kSheetTooSmall,       // {0} footprint, {1} printable short, {2} printable long, {3} paper,
                        // {4} margin
  kElevationAbove,      // {0} eye distance, {1} eye height
  kElevationHeightOut,  // {0} elevation, {1} degrees, {2} distance, {3} height, {4} eye height,
                        // {5} its range
  kPrintTooLarge,       // {0} width px, {1} height px, {2} most a side, {3} megapixels, {4} dpi,
                        // {5} paper
  kNoPixels,
  // The layout's refusals.
  kNothingInView,        // {0} eye, {1} remedy
  kTooLittleInView,      // {0} eye, {1} width, {2} remedy
  kMirrorAtNoFit,        // {0} mirror-at
  kPictureWidthNoFit,    // {0} width, {1} widest, {2} picture width, {3} paper
  kPictureWidthTooWide,  // {0} width, {1} picture width, {2} paper
  kNoFitOtherPaper,      // {0} paper, {1} distance, {2} height, {3} paper setting, {4} larger
                         // paper, {5} remedy
  kNoFitNoPaper,         // {0} paper, {1} distance, {2} height, {3} remedy
  kEyeFrom,              // {0} distance, {1} height: "From this eye, ..."
  kRemedyNoHeight,       // {0} eye height, {1} eye distance, {2} distance
  kRemedyRaise,          // {0} height, {1} eye height, {2} eye distance, {3} distance
  kRemedyLower,          // {0} height, {1} eye height, {2} eye distance, {3} distance
  // Warnings.
  kSmallMirror,   // {0} setting, {1} value, {2} least
  kEyeClose,      // {0} gap, {1} diameter, {2} eye distance, {3} eye height
  kSmallPicture,  // {0} width, {1} mirror width, {2} share, {3} eye height, {4} eye distance
  // Pieces of other messages.
  kKindLength,     // "a length"
  kKindNumber,     // "a number"
  kKindSize,       // "a size"
  kRange,          // {0} least, {1} most: "0.1 mm to 100 m"
  kRangeExcluded,  // {0} least, {1} most
  // The print's legend and arrow.
  kLegendSphere,     // {0} diameter, {1} centre height
  kLegendCylinder,   // {0} diameter, {1} height
  kLegendConeUp,     // {0} diameter, {1} height
  kLegendConeDown,   // {0} diameter, {1} height, {2} apex height
  kLegendPortrait,   // {0} paper, {1} margin
  kLegendLandscape,  // {0} paper, {1} margin
  kLegendLine,       // {0} mirror, {1} distance, {2} height, {3} paper, {4} dpi
  kArrowAbove,       // {0} height
  kArrowThisWay,     // {0} distance, {1} height
  kLegendScaled,     // {0} scale of the print, {1} the printer's scale
};

struct StudioMessage;

// One value of a message.
struct MessageValue {
  enum class Kind {
    kText,     // as it is: what the user typed, a file or paper name
    kNumber,   // a number, written with the language's decimal sign (at most one decimal)
    kLimit,    // a limit with its unit: "0.1 mm", "100 m", "4800 dpi"
    kSetting,  // a setting, named by the front end
    kMessage,  // another message, rendered in the same words
  };
  Kind kind = Kind::kText;
  std::string text;  // kText; the unit of a kLimit ("mm", "dpi", "degrees", "pixels" or "")
  double number = 0.0;
  Setting setting = {};
  std::shared_ptr<const StudioMessage> message;
};

struct StudioMessage {
  MessageId id = MessageId::kNoPixels;
  std::vector<MessageValue> values;
};

// The values, as messages are built.
MessageValue TextValue(std::string text);
MessageValue NumberValue(double number);
MessageValue LimitValue(double number, std::string_view unit);
MessageValue SettingValueOf(Setting setting);
MessageValue MessageValueOf(StudioMessage message);

// How a front end says things: its language and how it names a setting.
struct MessageWords {
  TextLanguage language = TextLanguage::kEnglish;
  std::function<std::string(Setting)> settingName;  // empty: the batch tool's option
};

// The message in the words given. The English of the batch tool (settings named by their
// options) is what StudioError::what() holds.
std::string MessageText(const StudioMessage& message, const MessageWords& words = {});

// The template of a message in a language, with {0}, {1}, ... where its values go: the
// catalogue of the studio's texts, for tests that look for one language in the other.
std::string_view MessageTemplate(MessageId id, TextLanguage language);
// Every message identifier, in order.
std::vector<MessageId> AllMessageIds();

// A unit as the language writes it: "mm", "dpi", "stopni".
std::string_view UnitText(std::string_view unit, TextLanguage language);

// A number as the language writes it: "12.5" or "12,5".
std::string NumberText(double number, TextLanguage language);

// "en" and "pl": the names --language takes, and the language of a name (English otherwise).
std::string_view LanguageCode(TextLanguage language);

}  // namespace lustrowidy
