// The zoom ladder: steps a photographer knows (halves, thirds, doubles).
#include "zoom_steps.h"

#include <algorithm>
#include <array>

namespace lustrowidy::app {
namespace {

constexpr std::array<double, 23> kSteps{1.0 / 64, 1.0 / 48, 1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12,
                                        1.0 / 8,  1.0 / 6,  1.0 / 4,  1.0 / 3,  1.0 / 2,  2.0 / 3,
                                        1.0,      1.5,      2.0,      3.0,      4.0,      6.0,
                                        8.0,      12.0,     16.0,     24.0,     32.0};

// Factors this close to a step count as that step, so that rounding never skips one.
constexpr double kTolerance = 1e-9;

}  // namespace

double ZoomInStep(double zoom) {
  for (double step : kSteps) {
    if (step > zoom * (1 + kTolerance)) return step;
  }
  return zoom;
}

double ZoomOutStep(double zoom) {
  for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step) {
    if (*step < zoom * (1 - kTolerance)) return *step;
  }
  return zoom;
}

double FitZoom(QSize picture, QSize room) {
  if (picture.width() <= 0 || picture.height() <= 0) return 1.0;
  const double across = static_cast<double>(room.width()) / picture.width();
  const double down = static_cast<double>(room.height()) / picture.height();
  return std::clamp(std::min(across, down), kMinimumZoom, kMaximumZoom);
}

}  // namespace lustrowidy::app
