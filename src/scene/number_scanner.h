// The scanner of the parameter texts: comma-separated decimal numbers read as 32-bit floats,
// the decimal separator always '.', whatever the locale.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace lustrowidy {

// Number k of a text goes into temporary k. The five texts of one reading share them, so a
// number missing from a text keeps the one at the same position of an earlier text.
using FloatTemporaries = std::array<float, 7>;

// Scans text by format, whose elements are "%f" (white space skipped, then a number),
// "," (must be the very next character) and " " (skips any run of white space, also none).
// Stops at the first element that does not match; the rest of the text is ignored. Returns the
// count of numbers read; the temporaries past them keep their values. `end`, when given,
// receives where the scan stopped: the index in text just past the last element it matched.
int ScanFloats(std::string_view text, std::string_view format, FloatTemporaries& temporaries,
               std::size_t* end = nullptr);

// The number that starts at text[0] ("%f" without the white space), if a digit can be read:
// an optional sign, digits with at most one '.', and an optional exponent ('e' or 'E', an
// optional sign, digits). length receives the count of characters it takes.
bool ScanFloat(std::string_view text, float& value, std::size_t& length);

// The characters the scanner reads as digits and as white space (as the C locale knows it),
// whatever the locale, for the checks of the texts that look at them as it does.
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// The first index from pos on that is not white space (text.size() when there is none).
inline std::size_t SkipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  return pos;
}

}  // namespace lustrowidy
