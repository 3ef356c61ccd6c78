// Drawing grids for copying a picture through the mirror by hand: a plain grid of labelled
// cells to draw the picture in, the same grid mapped exactly onto the sheet for the user's
// mirror and eye (each cell's label inside its own distorted cell), and a worked example: a
// sample drawing on the plain grid and its anamorphosis on the distorted one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "studio/path_mapping.h"
#include "studio/print_setup.h"
#include "studio/vector_drawing.h"

namespace lustrowidy {

inline constexpr int kMaxGridColumns = 26;  // labelled A to Z
inline constexpr int kMaxGridRows = 99;

struct GridOptions {
  int columns = 8;
  int rows = 6;
  double toleranceMm = 0.05;
  bool cubics = true;
  // A photo shown faintly under the plain grid and, as its anamorphosis, under the distorted
  // one; its aspect sets the grid's (square cells without one).
  std::shared_ptr<const Bitmap> picture;
};

// A cell's label as the distorted grid places it.
struct GridLabel {
  std::string text;         // "A1": column letter, row number
  int column = 0;           // 0-based, from the left
  int row = 0;              // 0-based, from the top
  bool whole = false;       // the whole cell shows on the sheet
  bool inside = false;      // the label's box was checked inside the cell's image
  PathPoint centre;         // the middle of the label's box
  double sizeMm = 0.0;      // its font size
  double boxWidthMm = 0.0;  // the box checked: the text's width and cap height, with a rim
  double boxHeightMm = 0.0;
  std::vector<std::vector<PathPoint>> cell;  // the cell's image: closed outlines (even-odd)
};

struct DrawingGrid {
  PrintPlan plan;      // the layout the grid is mapped with
  double width = 0.0;  // the grid in its own units (the picture's)
  double height = 0.0;
  std::vector<VectorPage> pages;    // plain grid, distorted grid, sample, answer key
  std::vector<GridLabel> labels;    // the distorted grid's, row by row
  double largestLineErrorMm = 0.0;  // the grid lines' measured error
};

// Throws StudioError for a grid out of range or a setup that cannot work.
DrawingGrid MakeDrawingGrid(const PrintSetup& setup, const GridOptions& options);

// "A1" .. : the label of a cell.
std::string GridCellName(int column, int row);

// Whether the point lies inside the outlines (even-odd).
bool InsideOutlines(const std::vector<std::vector<PathPoint>>& outlines, PathPoint p);

}  // namespace lustrowidy
