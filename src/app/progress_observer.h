// Shows a running pass or fill: steps the progress bar, reports faulting pixels and passes the
// user's stop request on.
#pragma once

#include "transform/pass_observer.h"

class QProgressBar;

namespace lustrowidy::app {

class ErrorBox;
class LongWork;

class ProgressObserver final : public PassObserver {
 public:
  ProgressObserver(QProgressBar& bar, ErrorBox& errorBox, LongWork& work)
      : bar_(bar), errorBox_(errorBox), work_(work) {}

  void progressStart(int max) override;
  // Steps once per row and repaints the bar at once wherever it grows, then lets the window
  // catch up when it is due (LongWork::Row): until then no deferred update would be painted.
  void progressStep() override;
  // Shows the fault in its own modal box; the pass goes on when the user closes it.
  void pixelFault(int column, int row, const FloatingPointFault& fault) override;
  bool stopRequested() override;

  // Whether the work was told to stop (and so left a partial result).
  bool stopped() const { return stopped_; }

 private:
  QProgressBar& bar_;
  ErrorBox& errorBox_;
  LongWork& work_;
  bool stopped_ = false;
  long long paintedLength_ = 0;  // the filled part of the bar last painted, in pixels
};

}  // namespace lustrowidy::app
