// The summary of the last transform pass where it covers nothing of the designed layout: the
// progress bar's tooltip. When little or nothing reached the plane picture the bar also turns
// a warning colour and the tooltip opens with the warning and its likely cause; no modal box.
#pragma once

#include <QString>

#include "transform/pass_summary.h"

class QProgressBar;

namespace lustrowidy::app {

// What became of the camera pixels, in the window's language.
QString PassSummaryText(const PassSummary& summary);
// The warning with its likely cause; empty when at least 1 % reached the plane picture.
QString LandingWarningText(const PassSummary& summary);

void ShowPassSummary(QProgressBar& bar, const PassSummary& summary);
// Takes the last summary away, at the start of the next pass.
void ClearPassSummary(QProgressBar& bar);

}  // namespace lustrowidy::app
