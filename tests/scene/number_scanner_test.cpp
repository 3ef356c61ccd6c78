// The scanner of the parameter texts: the grammar of a number, the separators, the range of a
// 32-bit float, and independence from the locale.
#include "scene/number_scanner.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lustrowidy {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::string_view kFour = "%f,%f,%f,%f";
constexpr std::string_view kFourSpaced = "%f,%f,%f, %f";

// Temporaries filled with a marker, so that untouched ones show.
FloatTemporaries Marked() {
  FloatTemporaries t;
  t.fill(-99.0f);
  return t;
}

// Compares bit patterns through the sign too: -0 must stay -0.
void ExpectSameFloats(const std::vector<float>& expected, const FloatTemporaries& actual) {
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(expected[k], actual[k]) << "number " << k + 1;
    EXPECT_EQ(std::signbit(expected[k]), std::signbit(actual[k])) << "sign of number " << k + 1;
  }
  for (std::size_t k = expected.size(); k < actual.size(); ++k) {
    EXPECT_EQ(-99.0f, actual[k]) << "temporary " << k + 1 << " must be left alone";
  }
}

TEST(ScanFloats, FourNumberTexts) {
  const struct {
    const char* text;
    std::vector<float> numbers;
  } rows[] = {
      {"1.5,2,3,4", {1.5f, 2, 3, 4}},
      {"  1.5, 2, 3,4", {1.5f, 2, 3, 4}},
      {"1.5,2,3,   4", {1.5f, 2, 3, 4}},
      {"\t1.5,\n2,\r3,\v\f4", {1.5f, 2, 3, 4}},
      {"1e1, -2.5E-1, .5, 4", {10, -0.25f, 0.5f, 4}},
      {"+.5,-0,5.,-7e+0", {0.5f, -0.0f, 5, -7}},
      {"0,5, 0, 0, 2", {0, 5, 0, 0}},  // a decimal comma shifts the numbers
      {"1, 2, 3, 4, 5", {1, 2, 3, 4}},
      {"1,2,3,4junk", {1, 2, 3, 4}},
      {"1.5 ,2,3,4", {1.5f}},  // no white space before a comma
      {"1;2;3;4", {1}},
      {"", {}},
      {"   ", {}},
      {"abc", {}},
      {"-,1", {}},
      {".,1", {}},
      {"+-1", {}},
      {"1,,2", {1}},
      {"1.2.3,4", {1.2f}},
      {"1e,2", {1}},  // an exponent needs a digit: reads 1 and stops before 'e'
      {"1E+,2", {1}},
      {"2e-,1", {2}},
      {"inf,1", {}},
      {"nan,1", {}},
      {"0x10,1", {0}},  // no hexadecimal numbers: 0, then 'x' is not a comma
      {"1, -infinity", {1}},
      {"0.1000000000000000055511151231257827021181583404541015625", {0.1f}},
      {"00000000000000000000000000000000000000000000000001", {1}},
  };
  for (const auto& row : rows) {
    for (std::string_view format : {kFour, kFourSpaced}) {
      SCOPED_TRACE(std::string("text |") + row.text + "| format " + std::string(format));
      FloatTemporaries numbers = Marked();
      EXPECT_EQ(static_cast<int>(row.numbers.size()), ScanFloats(row.text, format, numbers));
      ExpectSameFloats(row.numbers, numbers);
    }
  }
}

TEST(ScanFloats, RangeOfAFloat) {
  const float denormal = std::numeric_limits<float>::denorm_min();
  const float largest = std::numeric_limits<float>::max();
  const struct {
    const char* text;
    std::vector<float> numbers;
  } rows[] = {
      // Beyond the largest float: infinity of the sign; below half the smallest denormal: 0.
      {"1e39, -1e39, 1e-50, -1e-50", {kInf, -kInf, 0.0f, -0.0f}},
      {"1e-40, 1.4e-45, 7.1e-46, 7e-46", {1e-40f, denormal, denormal, 0.0f}},
      {"3.4028235e38, 3.4028236e38, 340282346638528859811704183484516925440, 1e99999999999",
       {largest, kInf, largest, kInf}},
      {"0e99999999999, 0.000e-99999999, 123456789e-99999999999, 0.00001e-41", {0, 0, 0, 0}},
      {"0.0000000000000000000000000000000000000000000000001e50, 1000000000000000000000000e15",
       {10.0f, kInf}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    FloatTemporaries numbers = Marked();
    EXPECT_EQ(static_cast<int>(row.numbers.size()), ScanFloats(row.text, kFour, numbers));
    ExpectSameFloats(row.numbers, numbers);
  }
}

TEST(ScanFloats, SevenNumbersAndUntouchedTemporaries) {
  FloatTemporaries numbers = Marked();
  EXPECT_EQ(7, ScanFloats("0, 4, -4, 0, 0, 0, 120", "%f,%f,%f,%f,%f,%f,%f", numbers));
  ExpectSameFloats({0, 4, -4, 0, 0, 0, 120}, numbers);

  numbers = Marked();
  EXPECT_EQ(2, ScanFloats("3, 4", "%f,%f,%f,%f,%f,%f,%f", numbers));
  ExpectSameFloats({3, 4}, numbers);
}

TEST(ScanFloats, DecimalPointWhateverTheLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  bool commaLocale = false;
  for (const char* name : {"de_DE.UTF-8", "pl_PL.UTF-8", "fr_FR.UTF-8", "de_DE", "pl_PL"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      commaLocale = true;
      break;
    }
  }
  FloatTemporaries numbers = Marked();
  const int count = ScanFloats("1.5,2,3,4", kFour, numbers);
  std::setlocale(LC_ALL, previous.c_str());
  if (!commaLocale) GTEST_SKIP() << "no decimal-comma locale installed";
  EXPECT_EQ(4, count);
  ExpectSameFloats({1.5f, 2, 3, 4}, numbers);
}

}  // namespace
}  // namespace lustrowidy
