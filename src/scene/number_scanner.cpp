// Our own scanner of the parameter texts. The C library's scan would also take "inf", "nan" and
// hexadecimal numbers and would read the decimal separator from the locale; this one knows only
// the decimal grammar below and always '.'.
#include "scene/number_scanner.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace lustrowidy {
namespace {

// Decimal exponent of the leading non-zero digit of a mantissa with at least one non-zero digit
// ("123.4" gives 2, "0.05" gives -2).
long LeadingExponent(std::string_view mantissa) {
  const std::size_t point = mantissa.find('.');
  const std::size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
  long position = 0;  // index among the digits, the '.' not counted
  for (char c : mantissa) {
    if (c == '.') continue;
    if (c != '0') break;
    ++position;
  }
  return static_cast<long>(integerDigits) - 1 - position;
}

// The exponent's value, held within a bound far beyond any float so long digit runs cannot
// overflow.
long SaturatedExponent(std::string_view digits, bool negative) {
  constexpr long kBound = 1'000'000;
  long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kBound) {
      value = kBound;
      break;
    }
  }
  return negative ? -value : value;
}

}  // namespace

bool ScanFloat(std::string_view text, float& value, std::size_t& length) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t mantissaBegin = pos;
  std::size_t digits = 0;
  bool nonZero = false;
  bool point = false;
  while (pos < text.size()) {
    const char c = text[pos];
    if (IsDigit(c)) {
      ++digits;
      nonZero = nonZero || c != '0';
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++pos;
  }
  if (digits == 0) return false;
  const std::string_view mantissa = text.substr(mantissaBegin, pos - mantissaBegin);

  // An exponent counts only with at least one digit: "1e" and "1e+" read 1 and stop before 'e'.
  std::string_view exponentDigits;
  bool exponentNegative = false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t at = pos + 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      exponentNegative = text[at] == '-';
      ++at;
    }
    const std::size_t exponentBegin = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at > exponentBegin) {
      exponentDigits = text.substr(exponentBegin, at - exponentBegin);
      pos = at;
    }
  }
  length = pos;

  // from_chars is locale-independent and correctly rounded (denormals included); it takes no
  // '+', so the sign is applied afterwards, which is exact.
  const std::string_view unsignedNumber = text.substr(mantissaBegin, pos - mantissaBegin);
  float magnitude = 0.0f;
  const auto [end, error] =
      std::from_chars(unsignedNumber.data(), unsignedNumber.data() + unsignedNumber.size(),
                      magnitude, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // As strtof: infinity beyond the largest float, zero below half the smallest denormal.
    const long exponent =
        LeadingExponent(mantissa) + SaturatedExponent(exponentDigits, exponentNegative);
    magnitude = nonZero && exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
  } else if (error != std::errc() || end != unsignedNumber.data() + unsignedNumber.size()) {
    return false;  // cannot happen for the grammar above
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

int ScanFloats(std::string_view text, std::string_view format, FloatTemporaries& temporaries,
               std::size_t* end) {
  std::size_t pos = 0;
  std::size_t matched = 0;  // just past the last element matched
  int count = 0;
  std::size_t f = 0;
  while (f < format.size()) {
    if (format.substr(f, 2) == "%f") {
      f += 2;
      const std::size_t start = SkipSpace(text, pos);
      float value = 0.0f;
      std::size_t length = 0;
      if (count >= static_cast<int>(temporaries.size()) ||
          !ScanFloat(text.substr(start), value, length)) {
        break;
      }
      temporaries[count++] = value;
      pos = matched = start + length;
    } else if (format[f] == ' ') {
      ++f;
      pos = SkipSpace(text, pos);
    } else {
      // A literal character must be the very next one of the text.
      if (pos >= text.size() || text[pos] != format[f]) break;
      ++f;
      pos = matched = pos + 1;
    }
  }
  if (end != nullptr) *end = matched;
  return count;
}

}  // namespace lustrowidy
