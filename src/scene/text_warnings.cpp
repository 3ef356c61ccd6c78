// The numbers' names and the decimal-comma heuristic of the text warnings.
#include "scene/text_warnings.h"

#include <array>
#include <charconv>

#include "scene/number_scanner.h"

namespace lustrowidy {
namespace {

// Rows follow SceneField's order; the rows of the four-number fields leave their last three
// entries null.
constexpr std::array<std::array<const char*, 7>, 5> kNames{{
    {"kx", "ky", "kz", "kr"},
    {"ax", "ay", "az", "nx", "ny", "nz", "s1"},
    {"ox", "oy", "oz", "gx", "gy", "gz", "s2"},
    {"wx", "wy", "wz", "wr"},
    {"sx", "sy", "sz", "tg \xCE\xB1"},  // tg alpha
}};

bool EndsNumber(char c) {
  return IsDigit(c) || c == '.';
}

bool StartsNumber(char c) {
  return IsDigit(c) || c == '.' || c == '+' || c == '-';
}

}  // namespace

int NumbersOf(SceneField field) {
  return field == SceneField::kPlane || field == SceneField::kCamera ? 7 : 4;
}

// position must be below NumbersOf(field): past that, the four-number rows give null.
const char* NumberName(SceneField field, int position) {
  return kNames[static_cast<std::size_t>(field)][static_cast<std::size_t>(position)];
}

// to_chars without a precision writes the shortest form that reads back as the same float, and 32
// bytes hold any float's.
std::string ShortestText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A new run starts wherever the source changes. Kept numbers from the camera, the camera and then
// none give two runs; since kept is in position order, one source can appear in two runs.
std::vector<KeptRun> KeptRuns(const SceneTextWarning& warning) {
  std::vector<KeptRun> runs;
  for (const KeptNumber& kept : warning.kept) {
    if (runs.empty() || runs.back().from != kept.from) runs.push_back({kept.from, {}});
    runs.back().values.push_back(std::string(NumberName(warning.field, kept.position)) + " = " +
                                 ShortestText(kept.value));
  }
  return runs;
}

// For example, "1,5; 2,5" has a comma between 1 and 5 and also a semicolon, so it is true. "1,2,3"
// has no other separator and "1, 2" has no comma between digits, so both are false.
bool LooksLikeDecimalComma(std::string_view text) {
  bool commaBetweenDigits = false;
  bool otherSeparator = false;
  char before = '\0';  // the last character that is not a blank
  bool blankSince = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (IsSpace(c)) {
      blankSince = true;
      continue;
    }
    if (c == ',') {
      const bool next = k + 1 < text.size();
      // A blank before the comma, as in "1 ,5", keeps it from counting as a decimal comma.
      if (!blankSince && IsDigit(before) && next && IsDigit(text[k + 1])) {
        commaBetweenDigits = true;
      } else if (next && IsSpace(text[k + 1])) {
        otherSeparator = true;  // ", " as a list separator
      }
    } else if (c == ';') {
      otherSeparator = true;
    } else if (blankSince && EndsNumber(before) && StartsNumber(c)) {
      otherSeparator = true;  // two numbers with only blanks between them
    }
    before = c;
    blankSince = false;
  }
  return commaBetweenDigits && otherSeparator;
}

}  // namespace lustrowidy
