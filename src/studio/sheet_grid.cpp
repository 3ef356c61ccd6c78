// The sheet grid: the checks of the printer's paper, the coarse ink mask and the search of the
// grid's orientation and offset.
#include "studio/sheet_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "studio/marks.h"
#include "studio/print_renderer.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// The shortest step from one sheet to the next: an overlap that leaves less is a typing error.
constexpr double kLeastStepMm = 10.0;
// The ink mask's resolution, at most: two cells a millimetre.
constexpr double kCoarseDpi = 2.0 * kMmPerInch;
// How far the mask is grown round what the coarse render inked: more than any detail the coarse
// render can miss at the edge of the anamorphosis or of a mark.
constexpr double kInkGuardMm = 1.5;
// The step of the offsets tried.
constexpr double kOffsetStepMm = 0.5;

// Clamping to plus or minus 1e9 before rounding keeps the cast to int in range for very large
// values.
int Rounded(double value) {
  return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9)));
}

}  // namespace

void CheckSheetSetup(const SheetSetup& sheets) {
  const PaperSize& paper = sheets.paper;
  // The negated test also refuses NaN sizes. The upper bound is shown in metres.
  if (!(paper.shortMm >= kLeastLengthMm && paper.longMm <= kMaxLengthMm)) {
    throw StudioError("--sheets: the printer's paper must measure between " +
                      MmText(kLeastLengthMm) + " mm and " + MmText(kMaxLengthMm / 1000.0) +
                      " m a side, not " + paper.name);
  }
  // The printable short side must leave at least one step. The margin suggested below is (short -
  // 10) / 2, rounded down to 0.1 mm: A4's 210 mm gives 100 mm.
  const double printableShort = paper.shortMm - 2.0 * sheets.marginMm;
  if (!(printableShort >= kLeastStepMm)) {
    throw StudioError("--sheet-margin " + MmText(sheets.marginMm) + " mm on both sides leaves " +
                      (printableShort > 0.0 ? MmText(printableShort) + " mm" : "nothing") +
                      " of the " + MmText(paper.shortMm) + " mm side of the " + paper.name +
                      " sheets: make it at most " +
                      MmText(std::floor((paper.shortMm - kLeastStepMm) * 5.0) / 10.0) + " mm");
  }
  const double printableLong = paper.longMm - 2.0 * sheets.marginMm;
  // Checked on the short side, the tighter one, so the long side also leaves a step of at least 10
  // mm. Example: A4 with 5 mm margins prints 200 mm, so the overlap may be at most 190 mm.
  if (!(sheets.overlapMm <= printableShort - kLeastStepMm)) {
    throw StudioError("--overlap " + MmText(sheets.overlapMm) + " mm is larger than the " +
                      paper.name + " sheets allow: their printable area is " +
                      MmText(printableShort) + " x " + MmText(printableLong) +
                      " mm, and each sheet must reach at least " + MmText(kLeastStepMm) +
                      " mm past its neighbour; make it at most " +
                      MmText(std::floor((printableShort - kLeastStepMm) * 10.0) / 10.0) + " mm");
  }
}

// Pixel bounds become mask cells: floor for the first cell and ceil for the end, so a partly
// covered cell counts. Both are clamped to the mask. Example: scale 2.5 and x from 4 to 6 give
// cells floor(1.6) = 1 up to ceil(2.4) = 3, that is cells 1 and 2. A range wholly outside the mask
// is empty and false.
bool InkMask::any(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const {
  if (width <= 0 || height <= 0) return false;
  const auto first = [this](std::int64_t at, int size) {
    return static_cast<int>(std::clamp<double>(std::floor(static_cast<double>(at) / scale), 0.0,
                                               static_cast<double>(size)));
  };
  const auto last = [this](std::int64_t at, int size) {
    return static_cast<int>(std::clamp<double>(std::ceil(static_cast<double>(at) / scale), 0.0,
                                               static_cast<double>(size)));
  };
  const int i0 = first(x0, width);
  const int i1 = last(x1, width);
  const int j0 = first(y0, height);
  const int j1 = last(y1, height);
  if (i0 >= i1 || j0 >= j1) return false;
  // With prepare()'s table, four lookups (inclusion and exclusion) count the set cells in the box.
  // Without it, the cells are scanned.
  if (!sums.empty()) {
    const auto at = [this](int i, int j) {
      return sums[static_cast<std::size_t>(j) * (width + 1) + i];
    };
    return at(i1, j1) - at(i0, j1) - at(i1, j0) + at(i0, j0) > 0;
  }
  for (int j = j0; j < j1; ++j) {
    for (int i = i0; i < i1; ++i) {
      if (ink[static_cast<std::size_t>(j) * width + i]) return true;
    }
  }
  return false;
}

// sums[(j + 1) * (width + 1) + i + 1] counts the set cells in columns 0..i and rows 0..j; the
// first row and column stay 0. Each entry is the running count of its row plus the entry above.
// Needs ink to hold width * height cells.
void InkMask::prepare() {
  sums.assign(static_cast<std::size_t>(width + 1) * (height + 1), 0);
  for (int j = 0; j < height; ++j) {
    std::int32_t row = 0;
    for (int i = 0; i < width; ++i) {
      row += ink[static_cast<std::size_t>(j) * width + i] ? 1 : 0;
      sums[static_cast<std::size_t>(j + 1) * (width + 1) + i + 1] =
          sums[static_cast<std::size_t>(j) * (width + 1) + i + 1] + row;
    }
  }
}

// Bijective base 26: row 0 gives k = 1, "A"; row 25 gives "Z"; row 26 gives k = 27, whose last
// letter is 'A' and k then (26)/26 = 1, another 'A', so "AA".
std::string SheetRowName(int row) {
  std::string name;
  for (int k = row + 1; k > 0; k = (k - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (k - 1) % 26));
  }
  return name;
}

namespace {

// A grid position tried by the search, with what it is judged by.
struct Candidate {
  // Starts at the largest int so the first position tried always beats the default.
  int count = std::numeric_limits<int>::max();  // cells holding ink
  int extent = 0;                               // columns x rows from the first to the last
  std::int64_t offCentre = 0;                   // how far the ink lies from the grid's centre
  Orientation orientation = Orientation::Portrait;
  int shiftX = 0;  // the grid's origin is (-shiftX, -shiftY)
  int shiftY = 0;

  // Fewer inked cells first, then a smaller bounding grid, then better centring.
  bool betterThan(const Candidate& other) const {
    if (count != other.count) return count < other.count;
    if (extent != other.extent) return extent < other.extent;
    return offCentre < other.offCentre;
  }
};

// The raster pixels [first, end) of the ink, on one axis, from the mask; empty when none.
struct Span {
  std::int64_t first = 0;
  std::int64_t end = 0;
};

}  // namespace

// Works on a copy of the mask so a summed-area table can be built when the caller's has none.
SheetGrid PlanSheets(const PrintPlan& plan, const SheetSetup& sheets, const InkMask& given) {
  CheckSheetSetup(sheets);
  InkMask ink = given;
  if (ink.sums.empty()) ink.prepare();
  const double mm = PixelsPerMm(plan.dpi);
  // Raster pixels. Example: near 11.8 pixels a millimetre, the 10 mm overlap is 118 pixels and the
  // offset step is 6. The step is at least 1 so the loops advance.
  const int overlap = std::max(0, Rounded(sheets.overlapMm * mm));
  const int step = std::max(1, Rounded(kOffsetStepMm * mm));

  // The ink's extent, for the centring.
  Span inkX{std::numeric_limits<std::int64_t>::max(), 0};
  Span inkY{std::numeric_limits<std::int64_t>::max(), 0};
  // The ink's bounds in raster pixels from the mask cells. They are read only once some cell is
  // found inked, so the empty value is never used.
  for (int j = 0; j < ink.height; ++j) {
    for (int i = 0; i < ink.width; ++i) {
      if (!ink.ink[static_cast<std::size_t>(j) * ink.width + i]) continue;
      inkX = {std::min<std::int64_t>(inkX.first, static_cast<std::int64_t>(i * ink.scale)),
              std::max<std::int64_t>(inkX.end, static_cast<std::int64_t>((i + 1) * ink.scale))};
      inkY = {std::min<std::int64_t>(inkY.first, static_cast<std::int64_t>(j * ink.scale)),
              std::max<std::int64_t>(inkY.end, static_cast<std::int64_t>((j + 1) * ink.scale))};
    }
  }

  // The page's printable area in the file's pixels (with a scale correction, a printer that
  // enlarges gets a raster that fits the printable area once enlarged).
  const double pageMm =
      PixelsPerMm(FileDpi(plan)) * std::min(1.0, 100.0 / plan.setup.scaleCorrectionPercent);
  const auto rasterOf = [&](Orientation orientation, int& width, int& height) {
    const bool portrait = orientation == Orientation::Portrait;
    const double widthMm = portrait ? sheets.paper.shortMm : sheets.paper.longMm;
    const double heightMm = portrait ? sheets.paper.longMm : sheets.paper.shortMm;
    // At least overlap + 1, so the step between sheets is at least one pixel.
    width = std::max(overlap + 1, Rounded((widthMm - 2.0 * sheets.marginMm) * pageMm));
    height = std::max(overlap + 1, Rounded((heightMm - 2.0 * sheets.marginMm) * pageMm));
  };

  Candidate best;
  for (const Orientation orientation : {Orientation::Portrait, Orientation::Landscape}) {
    int width = 0;
    int height = 0;
    rasterOf(orientation, width, height);
    const int stepX = width - overlap;
    const int stepY = height - overlap;
    // Shifts below one step cover every distinct grid position. Columns = ceil((width + shift) /
    // step): a width of 1000, step 400 and shift 100 give 3 columns covering -100 to 1100.
    for (int shiftX = 0; shiftX < stepX; shiftX += step) {
      const int columns = (plan.width + shiftX + stepX - 1) / stepX;
      for (int shiftY = 0; shiftY < stepY; shiftY += step) {
        const int rows = (plan.height + shiftY + stepY - 1) / stepY;
        Candidate here;
        here.orientation = orientation;
        here.shiftX = shiftX;
        here.shiftY = shiftY;
        here.count = 0;
        int firstColumn = columns;
        int lastColumn = -1;
        int firstRow = rows;
        int lastRow = -1;
        // Gives up on the rows once the count passes the best, while ties run on for the
        // tie-breaks. The columns of the current row still finish.
        for (int row = 0; row < rows && here.count <= best.count; ++row) {
          const std::int64_t y0 = std::int64_t{row} * stepY - shiftY;
          for (int column = 0; column < columns; ++column) {
            const std::int64_t x0 = std::int64_t{column} * stepX - shiftX;
            if (!ink.any(x0, y0, x0 + stepX, y0 + stepY)) continue;
            ++here.count;
            firstColumn = std::min(firstColumn, column);
            lastColumn = std::max(lastColumn, column);
            firstRow = std::min(firstRow, row);
            lastRow = std::max(lastRow, row);
          }
        }
        if (here.count > best.count) continue;
        // Only a grid holding some ink has an extent and centring; an empty one keeps 0 for both.
        if (lastColumn >= 0) {
          here.extent = (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
          const std::int64_t left = inkX.first - (std::int64_t{firstColumn} * stepX - shiftX);
          const std::int64_t right = (std::int64_t{lastColumn + 1} * stepX - shiftX) - inkX.end;
          const std::int64_t top = inkY.first - (std::int64_t{firstRow} * stepY - shiftY);
          const std::int64_t bottom = (std::int64_t{lastRow + 1} * stepY - shiftY) - inkY.end;
          // The differences between the ink's margins to the bounding cells on opposite sides:
          // left 30 and right 50 give 20.
          here.offCentre = std::llabs(left - right) + std::llabs(top - bottom);
        }
        // Strict, so ties keep the first found: portrait, then the smaller shifts.
        if (here.betterThan(best)) best = here;
      }
    }
  }

  SheetGrid grid;
  grid.setup = sheets;
  grid.orientation = best.orientation;
  const bool portrait = best.orientation == Orientation::Portrait;
  grid.paperWidthMm = portrait ? sheets.paper.shortMm : sheets.paper.longMm;
  grid.paperHeightMm = portrait ? sheets.paper.longMm : sheets.paper.shortMm;
  grid.dpi = plan.dpi;
  grid.fileDpi = FileDpi(plan);
  rasterOf(best.orientation, grid.width, grid.height);
  grid.overlap = overlap;
  // An odd overlap puts the extra pixel after the cell: 117 gives 58 before and 59 after.
  grid.frameBefore = overlap / 2;
  grid.frameAfter = overlap - grid.frameBefore;
  const int stepX = grid.stepX();
  const int stepY = grid.stepY();
  // The best position is tried again, now keeping which cells hold ink.
  const int columns = (plan.width + best.shiftX + stepX - 1) / stepX;
  const int rows = (plan.height + best.shiftY + stepY - 1) / stepY;
  std::vector<std::uint8_t> present(static_cast<std::size_t>(columns) * rows, 0);
  int firstColumn = columns;
  int lastColumn = -1;
  int firstRow = rows;
  int lastRow = -1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::int64_t x0 = std::int64_t{column} * stepX - best.shiftX;
      const std::int64_t y0 = std::int64_t{row} * stepY - best.shiftY;
      if (!ink.any(x0, y0, x0 + stepX, y0 + stepY)) continue;
      present[static_cast<std::size_t>(row) * columns + column] = 1;
      firstColumn = std::min(firstColumn, column);
      lastColumn = std::max(lastColumn, column);
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
    }
  }
  if (lastColumn < 0) {  // nothing at all to print: the top-left sheet still shows the grid
    present[0] = 1;
    firstColumn = lastColumn = firstRow = lastRow = 0;
  }
  // Columns and rows before the first inked one are dropped, and the grid is renumbered from 0.
  grid.originX = firstColumn * stepX - best.shiftX;
  grid.originY = firstRow * stepY - best.shiftY;
  grid.columns = lastColumn - firstColumn + 1;
  grid.rows = lastRow - firstRow + 1;
  grid.present.assign(static_cast<std::size_t>(grid.columns) * grid.rows, 0);
  // Page 1 is the assembly page, so the sheets follow from 2, row by row.
  int page = 2;
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      if (!present[static_cast<std::size_t>(row + firstRow) * columns + column + firstColumn]) {
        continue;
      }
      grid.present[static_cast<std::size_t>(row) * grid.columns + column] = 1;
      PlannedSheet sheet;
      // Row 1, column 2 gives "B3".
      sheet.name = SheetRowName(row) + std::to_string(column + 1);
      sheet.row = row;
      sheet.column = column;
      sheet.page = page++;
      sheet.rect = grid.sheetRect(row, column);
      const PixelRect cell = grid.cell(row, column);
      const int x0 = std::max(0, cell.x);
      const int y0 = std::max(0, cell.y);
      const int x1 = std::min(plan.width, cell.x + cell.width);
      const int y1 = std::min(plan.height, cell.y + cell.height);
      // The cell clipped to the print's raster; a cell wholly outside gets zero width or height.
      sheet.piece = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      grid.sheets.push_back(sheet);
    }
  }

  // A plain grid from the corner of the whole sheet, every sheet printed: the fewer of the two
  // orientations.
  const double overlapMm = sheets.overlapMm;
  const double printShort = sheets.paper.shortMm - 2.0 * sheets.marginMm - overlapMm;
  const double printLong = sheets.paper.longMm - 2.0 * sheets.marginMm - overlapMm;
  const auto along = [&](double sideMm, double stepMm) {
    // Sheets along one side: ceil((side - overlap) / step), at least 1. The 1e-9 keeps an exact
    // fit from costing an extra sheet. Example: 420 mm with a 190 mm step and a 10 mm overlap
    // gives ceil(2.16) = 3.
    return std::max(1, static_cast<int>(std::ceil((sideMm - overlapMm) / stepMm - 1e-9)));
  };
  const double paperW = plan.layout.paperWidthMm;
  const double paperH = plan.layout.paperHeightMm;
  // The sheet is tried both ways round on the --paper sheet, and the smaller count is kept.
  grid.plainCount = std::min(along(paperW, printShort) * along(paperH, printLong),
                             along(paperW, printLong) * along(paperH, printShort));
  return grid;
}

InkMask CoarseInk(const PrintPlan& plan, const Bitmap& picture, const RenderControl& control) {
  // At most two cells a millimetre, never finer than the print. The plan is resolved again at that
  // resolution for the same picture, so scale = plan.dpi / dpi is at least 1.
  const double dpi = std::min(plan.dpi, kCoarseDpi);
  const PrintPlan coarse =
      ResolvePlan(plan.setup, plan.layout, dpi, plan.pictureWidth, plan.pictureHeight);
  RenderControl quick;
  quick.threads = control.threads;
  quick.stop = control.stop;
  quick.meshTolerance = 0.25;
  quick.maxSamplesPerPixel = 4.0;
  // The picture's pixels per pixel of its rectangle on the coarse raster, at least 1.
  quick.edgeStep = std::max(
      1.0, static_cast<double>(coarse.pictureWidth) / std::max(1, coarse.pictureRect.width));
  BitmapSink sink(coarse.width, coarse.height);
  RenderPrint(coarse, picture, sink, quick);

  InkMask mask;
  mask.width = coarse.width;
  mask.height = coarse.height;
  mask.scale = plan.dpi / dpi;
  std::vector<std::uint8_t> found(static_cast<std::size_t>(mask.width) * mask.height, 0);
  for (int y = 0; y < mask.height; ++y) {
    const std::uint8_t* row = sink.bitmap().row(y);
    for (int x = 0; x < mask.width; ++x) {
      const bool white = row[3 * x] == 255 && row[3 * x + 1] == 255 && row[3 * x + 2] == 255;
      // Counts a pixel that is not pure white, or any pixel the sink does not report as paper,
      // even a white one.
      found[static_cast<std::size_t>(y) * mask.width + x] = !white || !sink.paper(x, y);
    }
  }
  // The marks are painted at the print's own resolution: where their texts go can turn on the
  // raster's size (the eye's text beside a mirror in the middle of the sheet), so a coarse
  // raster's marks may lie elsewhere. Only the bands the marks reach are painted.
  if (plan.setup.marks) {
    const MarksPainter marks(plan);
    // The marks are painted in bands of 64 rows. Only bands that reach the footprint (with 2
    // pixels to spare) or the strip below drawHeight are painted; the rest are skipped.
    constexpr int kBand = 64;
    const int width = plan.width;
    std::vector<std::uint8_t> rows;
    const std::vector<std::uint8_t> paper(static_cast<std::size_t>(width) * kBand, 1);
    const double footTop = plan.centreY - plan.footprintRadius - 2.0;
    const double footBottom = plan.centreY + plan.footprintRadius + 2.0;
    for (int first = 0; first < plan.height; first += kBand) {
      const int count = std::min(kBand, plan.height - first);
      const bool footprint = first + count > footTop && first < footBottom;
      const bool strip = plan.drawHeight < plan.height && first + count > plan.drawHeight;
      if (!footprint && !strip) continue;
      rows.assign(3 * static_cast<std::size_t>(width) * count, 255);
      marks.paint(first, count, rows.data(), 3 * static_cast<std::size_t>(width), paper.data());
      for (int y = 0; y < count; ++y) {
        const std::uint8_t* row = rows.data() + 3 * static_cast<std::size_t>(width) * y;
        // The print's rows and columns map to mask cells by dividing by scale, clamped to the last
        // cell.
        const int j = std::min(mask.height - 1, static_cast<int>((first + y) / mask.scale));
        for (int x = 0; x < width; ++x) {
          if (row[3 * x] == 255 && row[3 * x + 1] == 255 && row[3 * x + 2] == 255) continue;
          const int i = std::min(mask.width - 1, static_cast<int>(x / mask.scale));
          found[static_cast<std::size_t>(j) * mask.width + i] = 1;
        }
      }
    }
  }
  // Grown by the guard: first along the rows, then along the columns.
  const int guard = static_cast<int>(std::ceil(kInkGuardMm * PixelsPerMm(dpi)));
  // Growing rows then columns marks the whole (2 * guard + 1) square round each inked cell.
  std::vector<std::uint8_t> across(found.size(), 0);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (!found[static_cast<std::size_t>(y) * mask.width + x]) continue;
      for (int k = std::max(0, x - guard); k <= std::min(mask.width - 1, x + guard); ++k) {
        across[static_cast<std::size_t>(y) * mask.width + k] = 1;
      }
    }
  }
  mask.ink.assign(found.size(), 0);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (!across[static_cast<std::size_t>(y) * mask.width + x]) continue;
      for (int k = std::max(0, y - guard); k <= std::min(mask.height - 1, y + guard); ++k) {
        mask.ink[static_cast<std::size_t>(k) * mask.width + x] = 1;
      }
    }
  }
  // Made here, so PlanSheets finds the table ready and does not build it again.
  mask.prepare();
  return mask;
}

}  // namespace lustrowidy
