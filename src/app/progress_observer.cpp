// Progress, per-pixel faults, stop requests, text warnings and the summary of a pass, on the
// window's progress bar, error box, long-work pacing and parameter fields.
#include "progress_observer.h"

#include <QProgressBar>

#include "field_warnings.h"
#include "long_work.h"
#include "pass_summary_display.h"

namespace lustrowidy::app {

void ProgressObserver::progressStart(int max) {
  // An empty range would turn the bar into an animated busy indicator; a pass over no rows
  // shows an empty bar instead.
  bar_.setRange(0, max > 0 ? max : 1);
  bar_.setValue(0);
  bar_.repaint();
  paintedLength_ = 0;
}

void ProgressObserver::progressStep() {
  if (bar_.value() < bar_.maximum()) bar_.setValue(bar_.value() + 1);
  // Painting the bar costs a few tenths of a millisecond: it is painted at once only when its
  // filled part grows by a pixel, which for thousands of rows is far from every row.
  const long long length = static_cast<long long>(bar_.value() - bar_.minimum()) * bar_.width() /
                           (bar_.maximum() - bar_.minimum());
  if (length != paintedLength_) {
    paintedLength_ = length;
    bar_.repaint();
  }
  work_.Row();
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

bool ProgressObserver::stopRequested() {
  if (work_.stopRequested()) stopped_ = true;
  return stopped_;
}

}  // namespace lustrowidy::app
