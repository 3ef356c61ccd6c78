// The marks of a sheet of a print on several sheets, all in its frame (never in its cell, the
// part that shows once the sheets are glued): the glue zones lightly shaded on the sides that go
// under a neighbour, dashed cut lines on the sides that lie over one, registration crosses that
// two neighbours print at the same place of the whole print, the sheet's name and its
// neighbours', and a scale bar. The frame is cut off or glued under a neighbour, so the marks
// are drawn over whatever it holds, with a white halo that keeps them readable over ink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "studio/sheet_grid.h"

namespace lustrowidy {

// A registration cross on a sheet's raster: its centre lies between pixel columns and rows, so
// that both neighbours draw it on the same pixels of the whole print.
struct RegistrationCross {
  int x = 0;    // the vertical arm spans columns [x - thickness / 2, x + thickness / 2)
  int y = 0;    // the horizontal arm rows [y - thickness / 2, y + thickness / 2)
  int arm = 0;  // from the centre to each arm's end, pixels
};

class SheetMarks {
 public:
  explicit SheetMarks(const SheetGrid& grid);

  // Paints the marks of grid.sheets[sheet] over rows firstRow .. firstRow + count - 1 of its
  // raster (24-bit rows, stride bytes apart), in its frame only.
  void paint(int sheet, int firstRow, int count, std::uint8_t* rows, std::size_t stride) const;

  // The crosses of a sheet, on its raster.
  std::vector<RegistrationCross> crosses(int sheet) const;
  int thickness() const noexcept { return thickness_; }

 private:
  const SheetGrid& grid_;
  double mm_;      // pixels a millimetre
  int thickness_;  // of the crosses' arms, even
  int cutWidth_;   // of the cut lines
};

}  // namespace lustrowidy
