// The calibration page: one sheet to check a printer's scale and to measure a mirror's diameter
// before making a print. It holds a 100 mm and a 4 in bar, 10 mm squares and a circle gauge
// (concentric circles labelled by diameter, for a mirror stood on them), with what to measure
// and what to do when the printer scales.
#pragma once

#include <string>
#include <vector>

#include "studio/units.h"

namespace lustrowidy {

// Where the page's parts lie, in millimetres from the sheet's top-left corner (portrait).
struct CalibrationLayout {
  PaperSize paper;
  double widthMm = 0.0;  // the sheet as it lies: its shorter side across
  double heightMm = 0.0;
  double barLeftMm = 0.0;      // both bars start here
  double metricBarMm = 0.0;    // the middle of the 100 mm bar's rule, from the top
  double inchBarMm = 0.0;      // the middle of the 4 in bar's rule
  double squaresLeftMm = 0.0;  // the squares' top-left corner
  double squaresTopMm = 0.0;
  int squareColumns = 0;  // squares of kCalibrationSquareMm, alternately inked
  int squareRows = 0;
  double gaugeXMm = 0.0;  // the gauge's centre
  double gaugeYMm = 0.0;
  std::vector<double> diametersMm;  // its circles, each one's outer edge at its diameter
};

inline constexpr double kCalibrationMarginMm = 10.0;
inline constexpr double kCalibrationSquareMm = 10.0;
inline constexpr double kCalibrationBarRuleMm = 0.4;
inline constexpr double kGaugeStepMm = 5.0;  // between the gauge's diameters
inline constexpr double kGaugeLeastMm = 20.0;

// The page's parts on the paper. Throws StudioError for a paper too small for the bars.
CalibrationLayout LayOutCalibrationPage(const PaperSize& paper);

// Writes the page to path: a PDF of the paper's size (vector drawing, asking to be printed at
// 100 %) or, by the extension, a picture file at dpi carrying it. The file is written whole or
// not at all. Throws StudioError or ImageError.
void WriteCalibrationPage(const std::string& path, const PaperSize& paper, double dpi);

// The line the page prints about the printer's scale, for the command's summary too.
std::string CalibrationAdvice();

}  // namespace lustrowidy
