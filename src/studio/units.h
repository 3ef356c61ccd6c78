// Lengths and paper sizes as people type them: "50mm", "5 cm", "2in", "A4", "210x297mm".
// Every length inside the studio is in millimetres; these are the only conversions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lustrowidy {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPointsPerInch = 72.0;

constexpr double PixelsPerMm(double dpi) noexcept {
  return dpi / kMmPerInch;
}
constexpr double PointsFromMm(double mm) noexcept {
  return mm / kMmPerInch * kPointsPerInch;
}

enum class Setting;

// How decimals are written: with a point only (the batch tool), or also with a comma between two
// digits (the Polish window: "5,5cm").
enum class DecimalSign { kPoint, kPointOrComma };

// A length with an optional unit (mm, cm, in; none means mm), e.g. "50", "5cm", "1.5 in".
// Throws StudioError naming the setting `what` when the text is not such a length: a decimal
// comma the sign does not take gets the text as it should be written ("write 5.5cm"), a number no
// double holds (1e999, 1e-400) is out of range, with the setting's limits.
double ParseLength(std::string_view text, Setting what, DecimalSign sign = DecimalSign::kPoint);

// A plain decimal number (no unit). Throws StudioError naming `what`, as ParseLength.
double ParseNumber(std::string_view text, Setting what, DecimalSign sign = DecimalSign::kPoint);

// WIDTHxHEIGHT in whole numbers ("800x600"), not checked against any range. Throws StudioError
// naming `what`.
std::pair<double, double> ParseWholeSize(std::string_view text, Setting what);

// A sheet, its shorter side first.
struct PaperSize {
  std::string name;  // "A4", or "210 x 297 mm" for a size typed as WxH
  double shortMm = 0.0;
  double longMm = 0.0;
};

// A4-style names (A5 .. A0, Letter, Legal, Tabloid; any letter case) or WxH with one unit for
// both or one each ("210x297", "8.5x11in", "20cm x 30cm"). Throws StudioError.
PaperSize ParsePaper(std::string_view text, DecimalSign sign = DecimalSign::kPoint);

// The named sizes, in the order PaperNames() gives them.
std::vector<PaperSize> NamedPapers();

// The named sizes, for help texts: "A5, A4, A3, A2, A1, A0, Letter, Legal, Tabloid".
std::string PaperNames();

// Shortest text for a length in millimetres, as the legend and messages show it ("50", "12.5").
std::string MmText(double mm);

}  // namespace lustrowidy
