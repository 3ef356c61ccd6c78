// The report written beside a print: its size and resolution, the mirror's place, and the
// classic texts and picture rectangle that reproduce the eye's view in the classic check view.
#pragma once

#include <string>

#include "studio/print_plan.h"

namespace lustrowidy {

// The report as JSON text (format 1).
std::string PrintReport(const PrintPlan& plan);

// Writes it to path through a temporary file; throws ImageError "Cannot create file ...".
void WritePrintReport(const PrintPlan& plan, const std::string& path);

}  // namespace lustrowidy
