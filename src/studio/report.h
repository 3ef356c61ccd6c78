// The report written beside a print: its size and resolution, the mirror's place, and the
// classic texts and picture rectangle that reproduce the eye's view in the classic check view.
#pragma once

#include <string>

#include "studio/print_plan.h"

namespace lustrowidy {

class OutputStage;

struct SheetGrid;

// The report as JSON text: format 1, or with a grid format 2, which keeps every field of format 1
// and adds "sheets": the printer's paper, the overlap and, for each printed sheet, its name, its
// page (the assembly page is page 1), its file when the print is written as pictures (`print`
// names the output), its raster's rectangle on the whole print's raster ("rect_px", "rect_mm":
// x, y, width, height from the raster's top-left corner) and the part of the whole print it
// gives once glued ("piece_px", "piece_mm"), at the same place on its own raster less rect's
// corner; the sheets it lies over, and the centres of its registration crosses on the whole
// print ("crosses_px": each between pixels, on the corner of the pixel it names), which the
// neighbour that shares a cross prints at the same place.
std::string PrintReport(const PrintPlan& plan, const SheetGrid* grid = nullptr,
                        const std::string& print = {});

// Writes it to path through a temporary file; throws ImageError "Cannot create file ...". With a
// stage, the file is complete when it returns and the stage puts it in place.
void WritePrintReport(const PrintPlan& plan, const std::string& path, OutputStage* stage = nullptr,
                      const SheetGrid* grid = nullptr, const std::string& print = {});

}  // namespace lustrowidy
