// The physical size of a picture's pixels, as picture files record it.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace lustrowidy {

inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kInchesPerMetre = 1000.0 / kMillimetresPerInch;

// Dots (pixels) per inch across and down; both positive and finite.
struct Resolution {
  double xDpi = 0.0;
  double yDpi = 0.0;

  friend bool operator==(const Resolution&, const Resolution&) = default;
};

// Whole pixels per metre, as BMP and PNG files store them (0 when it does not fit a field).
inline std::uint32_t PixelsPerMetre(double dpi) {
  const double perMetre = std::round(dpi * kInchesPerMetre);
  return perMetre >= 1.0 && perMetre <= 4294967295.0 ? static_cast<std::uint32_t>(perMetre) : 0;
}

inline double DpiFromPixelsPerMetre(std::uint32_t perMetre) {
  return static_cast<double>(perMetre) / kInchesPerMetre;
}

// The resolution a file states, when both values are usable (positive and finite); files that
// leave a field 0 or hold nonsense give none.
inline std::optional<Resolution> ResolutionIfValid(double xDpi, double yDpi) {
  const bool usable = std::isfinite(xDpi) && std::isfinite(yDpi) && xDpi > 0.0 && yDpi > 0.0;
  return usable ? std::optional<Resolution>(Resolution{xDpi, yDpi}) : std::nullopt;
}

}  // namespace lustrowidy
