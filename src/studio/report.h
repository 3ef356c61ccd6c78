// The report written beside a print: its size and resolution, the mirror's place, and the
// classic texts and picture rectangle that reproduce the eye's view in the classic check view.
#pragma once

#include <string>

#include "studio/print_plan.h"

namespace lustrowidy {

class OutputStage;

// The report as JSON text (format 1).
std::string PrintReport(const PrintPlan& plan);

// Writes it to path through a temporary file; throws ImageError "Cannot create file ...". With a
// stage, the file is complete when it returns and the stage puts it in place.
void WritePrintReport(const PrintPlan& plan, const std::string& path, OutputStage* stage = nullptr);

}  // namespace lustrowidy
