// A print larger than the printer's paper cut into sheets: the grid of sheets over the whole
// print, its offset and orientation searched so that as few sheets as possible carry ink, and the
// names and places of the sheets that are printed.
//
// The grid is a tiling of the whole print by cells of the sheet's raster less the overlap. Each
// sheet is its cell with half the overlap round it (the frame): in the assembled print every
// sheet shows its cell and nothing else, so the cells give back the whole print exactly, and the
// frames (cut off on the sides where the sheet lies over a neighbour, glued under the neighbour
// on the others) carry the sheet's marks. Each sheet lies over the sheets to its left and above
// it: the pages are glued in their order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "studio/print_plan.h"
#include "studio/units.h"

namespace lustrowidy {

inline constexpr double kDefaultOverlapMm = 10.0;
inline constexpr double kDefaultSheetMarginMm = 5.0;

// The printer's paper and how the sheets join.
struct SheetSetup {
  PaperSize paper;                          // as the printer takes it
  double overlapMm = kDefaultOverlapMm;     // the glue zone between neighbours
  double marginMm = kDefaultSheetMarginMm;  // the edge the printer cannot print, every side
};

// Refuses a sheet smaller than its margins and an overlap that leaves the sheets no step, saying
// what to change. Throws StudioError.
void CheckSheetSetup(const SheetSetup& sheets);

// Where the whole print carries ink (the anamorphosis or a mark), on a coarse grid: mask cell
// (i, j) stands for the raster pixels [i * scale, (i + 1) * scale) x [j * scale, (j + 1) * scale)
// (scale >= 1, not necessarily whole). A cell is set when any of its pixels may be inked.
struct InkMask {
  int width = 0;
  int height = 0;
  double scale = 1.0;  // raster pixels per mask cell
  std::vector<std::uint8_t> ink;

  // Whether any cell reaching into raster pixels [x0, x1) x [y0, y1) is set.
  bool any(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const;
  // The same from a summed-area table made by prepare(), for the search's many questions.
  void prepare();
  std::vector<std::int32_t> sums;  // (width + 1) x (height + 1)
};

// One printed sheet.
struct PlannedSheet {
  std::string name;  // row letter and column number: "B3"
  int row = 0;       // in the grid, from 0
  int column = 0;
  int page = 0;     // in the PDF: 1 is the assembly page
  PixelRect rect;   // the sheet's raster on the whole print's raster (may reach beyond it)
  PixelRect piece;  // its cell on the whole print, within the raster: what the sheet gives it
};

struct SheetGrid {
  SheetSetup setup;
  Orientation orientation = Orientation::Portrait;
  double paperWidthMm = 0.0;  // the printer's sheet as it lies
  double paperHeightMm = 0.0;
  double dpi = 0.0;      // raster pixels a true inch: the whole print's
  double fileDpi = 0.0;  // the resolution the files state (FileDpi: with --scale-correction)
  int width = 0;         // each sheet's raster: its printable area at dpi
  int height = 0;        //
  int overlap = 0;       // raster pixels two neighbours share
  int frameBefore = 0;   // the frame's width left of and above the cell: overlap / 2
  int frameAfter = 0;    // right of and below it: the rest of the overlap
  int originX = 0;       // the top-left cell's corner on the whole print's raster (<= 0)
  int originY = 0;       //
  int columns = 0;       // the grid, from the first to the last column and row with a sheet
  int rows = 0;          //
  std::vector<std::uint8_t> present;  // rows x columns: the sheet is printed
  std::vector<PlannedSheet> sheets;   // the printed ones, row by row
  int plainCount = 0;  // sheets a plain grid from the corner of the whole sheet of --paper needs

  int stepX() const noexcept { return width - overlap; }
  int stepY() const noexcept { return height - overlap; }
  bool has(int row, int column) const noexcept {
    return row >= 0 && column >= 0 && row < rows && column < columns &&
           present[static_cast<std::size_t>(row) * columns + column] != 0;
  }
  PixelRect cell(int row, int column) const noexcept {
    return {originX + column * stepX(), originY + row * stepY(), stepX(), stepY()};
  }
  PixelRect sheetRect(int row, int column) const noexcept {
    const PixelRect c = cell(row, column);
    return {c.x - frameBefore, c.y - frameBefore, width, height};
  }
};

// "A", "B", ... "Z", "AA", ...: the letter of a grid row.
std::string SheetRowName(int row);

// The grid for the whole print's plan and where it carries ink: of the sheet's two orientations
// and every offset of the grid on a step of about half a millimetre (both directions), the one
// with the fewest cells holding ink; among those, the smallest grid, then the one that centres
// the ink best. Sheets whose cell holds no ink are not printed.
SheetGrid PlanSheets(const PrintPlan& plan, const SheetSetup& sheets, const InkMask& ink);

// The ink mask from a print rendered at a coarse resolution (about 0.5 mm a cell), with the marks
// painted at the print's own resolution, grown by a guard of 1.5 mm so that ink the coarse
// render misses at its edges still counts.
struct RenderControl;
InkMask CoarseInk(const PrintPlan& plan, const Bitmap& picture, const RenderControl& control);

}  // namespace lustrowidy
