// The zoom factors of the picture areas.
#pragma once

#include <QSize>

namespace lustrowidy::app {

inline constexpr double kMinimumZoom = 1.0 / 64;
inline constexpr double kMaximumZoom = 32.0;

// The next step up or down from `zoom` on the ladder 1/64, ..., 1/4, 1/3, 1/2, 2/3, 1, 1.5, 2, 3,
// 4, 6, 8, ..., 32 (halves, thirds and doubles); a factor between steps (after fitting) goes to the
// nearest step that way. At either end of the ladder the factor stays.
double ZoomInStep(double zoom);
double ZoomOutStep(double zoom);

// The largest factor at which a picture of `picture` pixels fits into `room` without scroll
// bars, within the ladder's limits; 1 for an empty picture.
double FitZoom(QSize picture, QSize room);

}  // namespace lustrowidy::app
