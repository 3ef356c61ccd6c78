// Shows a running pass or fill: steps the progress bar and reports faulting pixels.
#pragma once

#include "transform/pass_observer.h"

class QProgressBar;

namespace lustrowidy::app {

class ErrorBox;

class ProgressObserver final : public PassObserver {
 public:
  ProgressObserver(QProgressBar& bar, ErrorBox& errorBox) : bar_(bar), errorBox_(errorBox) {}

  void progressStart(int max) override;
  // Steps once per row and repaints at once: the command does not return to the event loop
  // until it is done, so a deferred update would show nothing until the end.
  void progressStep() override;
  // Shows the fault in its own modal box; the pass goes on when the user closes it.
  void pixelFault(int column, int row, const FloatingPointFault& fault) override;

 private:
  QProgressBar& bar_;
  ErrorBox& errorBox_;
};

}  // namespace lustrowidy::app
