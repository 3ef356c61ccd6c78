// What the reading of the parameter texts found amiss in them. The texts are never refused or
// changed: a text with too few numbers still gives its field the numbers an earlier text of the
// same reading left in the shared temporaries; these warnings only say so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lustrowidy {

// The five texts, in the order of the reading.
enum class SceneField { kSphere, kPlane, kCamera, kCylinder, kCone };  // Edit1, 2, 3, 4, 5

// How many numbers the field's format reads, and the name of number `position` (from 0) as
// the captions give it ("kx", ..., "tg α" in UTF-8).
int NumbersOf(SceneField field);
const char* NumberName(SceneField field, int position);

// The shortest decimal text that reads back as the same float ("0.1", "-4", "1e+39"), for
// showing a kept number as the field holds it.
std::string ShortestText(float value);

// A number the text did not give, which the field took from the shared temporaries.
struct KeptNumber {
  int position = 0;  // from 0, within the field's numbers
  float value = 0.0f;
  std::optional<SceneField> from;  // the earlier text of this reading that gave it; none: the
                                   // 0 every reading starts with

  friend bool operator==(const KeptNumber&, const KeptNumber&) = default;
};

struct SceneTextWarning {
  SceneField field = SceneField::kSphere;
  int numbersRead = 0;
  // Where the reading of the text stopped, without its leading blanks: the rest that stopped
  // it when numbers are missing (empty: the text ended), or the text after the numbers, which
  // is ignored.
  std::string rest;
  std::vector<KeptNumber> kept;  // the missing numbers, when numbersRead < NumbersOf(field)
  bool trailingText = false;     // every number read, and text follows them
  bool decimalComma = false;     // a comma between two digits looks like a decimal separator

  bool missingNumbers() const { return numbersRead < NumbersOf(field); }
  friend bool operator==(const SceneTextWarning&, const SceneTextWarning&) = default;
};

// The kept numbers of a warning in runs of one source, in order ("wz = -4 and wr = 0 from the
// camera; tg α = 0 from ..."), as both front ends word them; with each number its name and its
// value as the field holds it.
struct KeptRun {
  std::optional<SceneField> from;
  std::vector<std::string> values;  // "wz = -4"
};
std::vector<KeptRun> KeptRuns(const SceneTextWarning& warning);

// Whether a text whose reading went wrong probably uses the decimal comma: a comma stands
// between two digits, and the numbers are also separated otherwise (a comma followed by a
// blank, a semicolon, or blanks alone between two numbers).
bool LooksLikeDecimalComma(std::string_view text);

}  // namespace lustrowidy
