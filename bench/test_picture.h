// A synthetic photograph for the print studio's measurements: smooth gradients, soft and hard
// edged shapes, bars like lettering, a noise texture and a zone plate (every frequency up to the
// pixel pitch, which aliases wherever a renderer squeezes the picture without averaging it).
// Deterministic: the same size gives the same pixels.
#pragma once

#include <cmath>
#include <cstdint>

#include "imaging/bitmap.h"

namespace lustrowidy {

// Without the zone plate (zonePlate false) where a measure should not hang on aliasing alone.
inline Bitmap MakeTestPicture(int width, int height, bool zonePlate = true) {
  Bitmap picture(width, height);
  const double scale = width / 4000.0;
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.row(y);
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      // Sky to earth.
      double r = 60 + 150 * v + 30 * std::sin(6.0 * u);
      double g = 110 + 80 * v * (1 - u);
      double b = 200 - 140 * v;
      // A soft sun and hard-edged discs.
      const double sun = std::hypot(x - 0.72 * width, y - 0.25 * height) / (420 * scale);
      const double glow = std::exp(-sun * sun);
      r += 90 * glow;
      g += 70 * glow;
      b -= 40 * glow;
      if (std::hypot(x - 0.25 * width, y - 0.62 * height) < 360 * scale) {
        r = 190;
        g = 40;
        b = 50;
      }
      if (std::hypot(x - 0.25 * width, y - 0.62 * height) < 150 * scale) {
        r = 250;
        g = 245;
        b = 235;
      }
      // Bars like a line of large lettering.
      if (v > 0.08 && v < 0.18 && u > 0.06 && u < 0.56 && static_cast<int>(u * 40) % 3 != 0) {
        r = g = b = 20;
      }
      // A grass texture of seeded noise.
      noise = noise * 1664525u + 1013904223u;
      if (v > 0.82) {
        const double n = static_cast<double>(noise >> 24) / 255.0;
        r = 50 + 60 * n;
        g = 120 + 80 * n;
        b = 40 + 30 * n;
      }
      // A zone plate.
      const double dx = x - 0.62 * width;
      const double dy = y - 0.64 * height;
      const double radius = 330 * scale;
      if (zonePlate && dx * dx + dy * dy < radius * radius) {
        const double phase = 3.14159265 * (dx * dx + dy * dy) / (2 * radius);
        const double z = 127.5 + 127.5 * std::cos(phase);
        r = g = b = z;
      }
      row[3 * x] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, b)));
      row[3 * x + 1] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, g)));
      row[3 * x + 2] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, r)));
    }
  }
  return picture;
}

}  // namespace lustrowidy
