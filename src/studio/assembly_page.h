// The first page of a print on several sheets: the whole print reduced, the grid of the sheets
// with their names, the order they are glued in and which lies on top, where the mirror stands
// and where the eye is, and a scale bar to check the printer's scale.
#pragma once

#include "imaging/bitmap.h"
#include "studio/sheet_grid.h"
#include "studio/sheet_print.h"

namespace lustrowidy {

// `reduced` is the whole print reduced by `scale` (each of its pixels a scale x scale block).
Bitmap AssemblyPage(const PrintPlan& plan, const SheetGrid& grid, const AssemblySize& size,
                    const Bitmap& reduced, int scale);

}  // namespace lustrowidy
