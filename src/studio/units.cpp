// Parsing of lengths, numbers and paper sizes.
#include "studio/units.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "studio/print_settings.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The length of the decimal number at the start of text (optional sign, digits with at most one
// '.', optional exponent), 0 when there is none. Only these forms: never inf, nan or hex.
std::size_t NumberLength(std::string_view text) {
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
  std::size_t digits = 0;
  bool point = false;
  for (; k < text.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(text[k]))) {
      ++digits;
    } else if (text[k] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    std::size_t e = k + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    std::size_t exponentDigits = 0;
    while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
      ++e;
      ++exponentDigits;
    }
    if (exponentDigits > 0) k = e;
  }
  return k;
}

enum class Reading { kNumber, kNone, kOutOfRange };

// The number at the start of text and what follows it (white space skipped). A number too large
// or too close to 0 for a double is kOutOfRange rather than infinity or 0.
Reading LeadingNumber(std::string_view text, double& value, std::string_view& rest) {
  const std::size_t length = NumberLength(text);
  if (length == 0) return Reading::kNone;
  std::string digits(text.substr(0, length));
  if (digits.front() == '+') digits.erase(0, 1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (end != digits.data() + digits.size()) return Reading::kNone;
  if (error == std::errc::result_out_of_range || (error == std::errc() && !std::isfinite(value))) {
    return Reading::kOutOfRange;
  }
  if (error != std::errc()) return Reading::kNone;
  rest = Trimmed(text.substr(length));
  return Reading::kNumber;
}

// The text with every comma between two digits made a decimal point, when it has one: what a
// user who writes decimals with a comma meant.
std::optional<std::string> WithDecimalPoints(std::string_view text) {
  std::string mended(text);
  bool changed = false;
  for (std::size_t k = 1; k + 1 < mended.size(); ++k) {
    if (mended[k] == ',' && std::isdigit(static_cast<unsigned char>(mended[k - 1])) &&
        std::isdigit(static_cast<unsigned char>(mended[k + 1]))) {
      mended[k] = '.';
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return mended;
}

// The refusal of a text that is not a `kind` of value: with the user's own text mended when a
// decimal comma is the fault, out of range with the setting's limits when it is a number too
// large or too small for any setting.
[[noreturn]] void Unreadable(std::string_view text, Setting what, MessageId notKind, MessageId kind,
                             Reading reading, bool withRange = true) {
  StudioMessage message{notKind, {SettingValueOf(what), TextValue(std::string(text))}};
  if (reading == Reading::kOutOfRange) {
    const PrintSetting& setting = SettingOf(what);
    if (withRange && setting.most > setting.least) {
      message = {MessageId::kOutOfRangeWithin,
                 {SettingValueOf(what), TextValue(std::string(text)),
                  MessageValueOf(RangeMessage(setting))}};
    } else {
      message = {MessageId::kOutOfRangeText, {SettingValueOf(what), TextValue(std::string(text))}};
    }
  } else if (const auto mended = WithDecimalPoints(text)) {
    message = {MessageId::kDecimalComma,
               {SettingValueOf(what), TextValue(std::string(text)), TextValue(*mended),
                MessageValueOf({kind, {}})}};
  }
  throw StudioError(message);
}

// The text as the sign reads it: with a decimal point for each comma between two digits when
// commas are decimal signs.
std::string WithSign(std::string_view text, DecimalSign sign) {
  if (sign == DecimalSign::kPointOrComma) {
    if (auto mended = WithDecimalPoints(text)) return *mended;
  }
  return std::string(text);
}

// Millimetres per unit for "mm", "cm", "in" (any letter case); nothing else.
std::optional<double> UnitScale(std::string_view unit) {
  const std::string lower = Lowercase(unit);
  if (lower == "mm") return 1.0;
  if (lower == "cm") return 10.0;
  if (lower == "in" || lower == "inch" || lower == "\"") return kMmPerInch;
  return std::nullopt;
}

struct NamedPaper {
  const char* name;
  double shortMm;
  double longMm;
};

constexpr std::array<NamedPaper, 9> kPapers{{
    {"A5", 148, 210},
    {"A4", 210, 297},
    {"A3", 297, 420},
    {"A2", 420, 594},
    {"A1", 594, 841},
    {"A0", 841, 1189},
    {"Letter", 8.5 * kMmPerInch, 11 * kMmPerInch},
    {"Legal", 8.5 * kMmPerInch, 14 * kMmPerInch},
    {"Tabloid", 11 * kMmPerInch, 17 * kMmPerInch},
}};

}  // namespace

double ParseNumber(std::string_view text, Setting what, DecimalSign sign) {
  const std::string signed_ = WithSign(text, sign);
  const std::string_view trimmed = Trimmed(sign == DecimalSign::kPoint ? text : signed_);
  double value = 0.0;
  std::string_view rest;
  const Reading reading = LeadingNumber(trimmed, value, rest);
  if (reading != Reading::kNumber || !rest.empty()) {
    Unreadable(Trimmed(text), what, MessageId::kNotANumber, MessageId::kKindNumber, reading);
  }
  return value;
}

double ParseLength(std::string_view text, Setting what, DecimalSign sign) {
  const std::string signed_ = WithSign(text, sign);
  const std::string_view trimmed = Trimmed(sign == DecimalSign::kPoint ? text : signed_);
  double value = 0.0;
  std::string_view unit;
  const Reading reading = LeadingNumber(trimmed, value, unit);
  const auto refuse = [&](Reading why) {
    Unreadable(Trimmed(text), what, MessageId::kNotALength, MessageId::kKindLength, why);
  };
  if (reading != Reading::kNumber) refuse(reading);
  if (unit.empty()) return value;
  const auto scale = UnitScale(unit);
  if (!scale) refuse(reading);
  return value * *scale;
}

std::pair<double, double> ParseWholeSize(std::string_view text, Setting what) {
  const std::string_view trimmed = Trimmed(text);
  const auto refuse = [&](Reading why) {
    Unreadable(trimmed, what, MessageId::kNotASize, MessageId::kKindSize, why, false);
  };
  double sides[2] = {0.0, 0.0};
  std::string_view rest = trimmed;
  for (int k = 0; k < 2; ++k) {
    const Reading reading = LeadingNumber(rest, sides[k], rest);
    if (reading != Reading::kNumber) refuse(reading);
    if (k == 0) {
      if (rest.empty() || (rest.front() != 'x' && rest.front() != 'X')) refuse(Reading::kNone);
      rest = Trimmed(rest.substr(1));
    }
  }
  if (!rest.empty() || sides[0] != std::floor(sides[0]) || sides[1] != std::floor(sides[1])) {
    refuse(Reading::kNone);
  }
  return {sides[0], sides[1]};
}

PaperSize ParsePaper(std::string_view typed, DecimalSign sign) {
  const std::string signed_ = WithSign(typed, sign);
  const std::string_view text = Trimmed(typed);
  const std::string_view trimmed = Trimmed(signed_);
  const std::string lower = Lowercase(trimmed);
  for (const NamedPaper& paper : kPapers) {
    if (lower == Lowercase(paper.name)) return {paper.name, paper.shortMm, paper.longMm};
  }
  // WxH: two lengths around an 'x'; a unit after the second alone applies to both.
  const auto bad = [&]() -> StudioError {
    StudioMessage message{
        MessageId::kNotPaper,
        {SettingValueOf(Setting::kPaper), TextValue(std::string(text)), TextValue(PaperNames())}};
    if (const auto mended = WithDecimalPoints(text)) {
      message.id = MessageId::kNotPaperComma;
      message.values.push_back(TextValue(*mended));
    }
    return StudioError(message);
  };
  double first = 0.0;
  double second = 0.0;
  std::string_view afterFirst;
  if (LeadingNumber(trimmed, first, afterFirst) != Reading::kNumber) throw bad();
  const std::size_t cross = afterFirst.find_first_of("xX");
  if (cross == std::string_view::npos) throw bad();
  const std::string_view firstUnit = Trimmed(afterFirst.substr(0, cross));
  std::string_view secondUnit;
  if (LeadingNumber(Trimmed(afterFirst.substr(cross + 1)), second, secondUnit) !=
      Reading::kNumber) {
    throw bad();
  }
  const auto secondScale = secondUnit.empty() ? std::optional<double>(1.0) : UnitScale(secondUnit);
  const auto firstScale = firstUnit.empty() ? secondScale : UnitScale(firstUnit);
  if (!firstScale || !secondScale) throw bad();
  first *= *firstScale;
  second *= *secondScale;
  if (!(first > 0.0) || !(second > 0.0)) {
    throw StudioError(
        StudioMessage{MessageId::kPaperNotPositive, {SettingValueOf(Setting::kPaper)}});
  }
  PaperSize paper;
  paper.shortMm = std::fmin(first, second);
  paper.longMm = std::fmax(first, second);
  paper.name = MmText(paper.shortMm) + " x " + MmText(paper.longMm) + " mm";
  return paper;
}

std::vector<PaperSize> NamedPapers() {
  std::vector<PaperSize> papers;
  for (const NamedPaper& paper : kPapers)
    papers.push_back({paper.name, paper.shortMm, paper.longMm});
  return papers;
}

std::string PaperNames() {
  std::string names;
  for (const NamedPaper& paper : kPapers) {
    if (!names.empty()) names += ", ";
    names += paper.name;
  }
  return names;
}

std::string MmText(double mm) {
  char text[400];
  // One decimal at most: a tenth of a millimetre is finer than anyone measures a mirror. Written
  // with a point whatever the C locale (the window sets the user's, which may write a comma).
  const auto written = std::to_chars(text, text + sizeof text, std::round(mm * 10.0) / 10.0,
                                     std::chars_format::fixed, 1);
  std::string result(text, written.ec == std::errc() ? written.ptr : text);
  if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0)
    result.resize(result.size() - 2);
  if (result == "-0") result = "0";
  return result;
}

}  // namespace lustrowidy
