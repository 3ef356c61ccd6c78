// Progress, per-pixel faults, text warnings and the summary of a pass, on the window's progress
// bar, error box and parameter fields.
#include "progress_observer.h"

#include <QProgressBar>

#include "field_warnings.h"
#include "pass_summary_display.h"

namespace lustrowidy::app {

void ProgressObserver::progressStart(int max) {
  // An empty range would turn the bar into an animated busy indicator; a pass over no rows
  // shows an empty bar instead.
  bar_.setRange(0, max > 0 ? max : 1);
  bar_.setValue(0);
  bar_.repaint();
}

void ProgressObserver::progressStep() {
  if (bar_.value() < bar_.maximum()) bar_.setValue(bar_.value() + 1);
  bar_.repaint();
}

void ProgressObserver::pixelFault(int column, int row, const FloatingPointFault& fault) {
  faultBoxes_.Fault(column, row, fault);
}

void ProgressObserver::sceneTextsRead(const std::vector<SceneTextWarning>& warnings) {
  ShowFieldWarnings(fields_, warnings);
  ClearPassSummary(bar_);  // a new pass begins
}

void ProgressObserver::passFinished(const PassSummary& summary) {
  ShowPassSummary(bar_, summary);
}

}  // namespace lustrowidy::app
