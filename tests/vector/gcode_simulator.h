// A pen plotter in software for the tests: runs a G-code program's moves and draws, onto a
// raster of square cells, every move made with the pen down.
#pragma once

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace lustrowidy::testing {

struct PlotRaster {
  double cellMm = 0.1;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> cells;  // 1 where a line passes, row 0 at y = 0 (the sheet's top)

  PlotRaster(double widthMm, double heightMm, double cell)
      : cellMm(cell),
        width(static_cast<int>(std::ceil(widthMm / cell)) + 1),
        height(static_cast<int>(std::ceil(heightMm / cell)) + 1),
        cells(static_cast<std::size_t>(width) * height, 0) {}

  void mark(double x, double y) {
    const int i = static_cast<int>(std::floor(x / cellMm));
    const int j = static_cast<int>(std::floor(y / cellMm));
    if (i >= 0 && j >= 0 && i < width && j < height)
      cells[static_cast<std::size_t>(j) * width + i] = 1;
  }
  // A straight line, sampled at a tenth of a cell.
  void line(double x0, double y0, double x1, double y1) {
    const int steps = 1 + static_cast<int>(std::hypot(x1 - x0, y1 - y0) / (cellMm / 10));
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      mark(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    }
  }
  bool at(int i, int j) const {
    return i >= 0 && j >= 0 && i < width && j < height &&
           cells[static_cast<std::size_t>(j) * width + i];
  }
  // The cells marked here and not within `reach` cells of a cell marked in other.
  int strayFrom(const PlotRaster& other, int reach) const {
    int stray = 0;
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        if (!at(i, j)) continue;
        bool near = false;
        for (int dj = -reach; dj <= reach && !near; ++dj)
          for (int di = -reach; di <= reach && !near; ++di) near = other.at(i + di, j + dj);
        if (!near) ++stray;
      }
    }
    return stray;
  }
  int count() const {
    int n = 0;
    for (const unsigned char c : cells) n += c;
    return n;
  }
};

// Runs the program on a sheet heightMm tall (G-code's Y up from the bottom-left corner, the
// raster's y down from the top): the pen goes down on a line equal to one of penDown's lines
// and up on penUp's; G0 and G1 move in absolute millimetres. Fails the run (returns false) on a
// move before G21 and G90 or on a line it does not know.
struct PlotRun {
  bool ok = true;
  std::string error;
  int penDownMoves = 0;
};

inline PlotRun SimulatePlot(const std::string& program, const std::string& penUp,
                            const std::string& penDown, double heightMm, PlotRaster& raster) {
  PlotRun run;
  bool mm = false, absolute = false, down = false;
  double x = 0.0, y = 0.0;
  std::istringstream in(program);
  for (std::string line; std::getline(in, line);) {
    const std::string code = line.substr(0, line.find(';'));
    if (code.find_first_not_of(' ') == std::string::npos) continue;
    const std::string trimmed = code.substr(0, code.find_last_not_of(' ') + 1);
    if (trimmed == penDown) {
      down = true;
      continue;
    }
    if (trimmed == penUp) {
      down = false;
      continue;
    }
    std::istringstream words(trimmed);
    std::string word;
    words >> word;
    if (word == "G21") {
      mm = true;
      continue;
    }
    if (word == "G90") {
      absolute = true;
      continue;
    }
    if (word == "M2") break;
    if (word != "G0" && word != "G1") {
      run.ok = false;
      run.error = "unknown line: " + line;
      return run;
    }
    if (!mm || !absolute) {
      run.ok = false;
      run.error = "a move before G21 and G90";
      return run;
    }
    double nx = x, ny = y;
    while (words >> word) {
      if (word[0] == 'X') nx = std::strtod(word.c_str() + 1, nullptr);
      if (word[0] == 'Y') ny = std::strtod(word.c_str() + 1, nullptr);
    }
    if (down) {
      raster.line(x, heightMm - y, nx, heightMm - ny);
      ++run.penDownMoves;
    }
    x = nx;
    y = ny;
  }
  return run;
}

}  // namespace lustrowidy::testing
