// Shows a running pass or fill: steps the progress bar, reports faulting pixels, marks the
// parameter fields whose texts went wrong and puts the pass's summary on the bar.
#pragma once

#include <array>

#include "pixel_fault_boxes.h"
#include "transform/pass_observer.h"

class QLineEdit;
class QProgressBar;

namespace lustrowidy::app {

class ErrorBox;

class ProgressObserver final : public PassObserver {
 public:
  // fields: Edit1 to Edit5, for the warnings about their texts.
  ProgressObserver(QProgressBar& bar, ErrorBox& errorBox, const std::array<QLineEdit*, 5>& fields)
      : bar_(bar), faultBoxes_(errorBox), fields_(fields) {}

  void progressStart(int max) override;
  // Steps once per row and repaints at once: the command does not return to the event loop
  // until it is done, so a deferred update would show nothing until the end.
  void progressStep() override;
  // Shows the fault in its own modal box, which can stop the boxes for the rest of the pass;
  // the pass goes on when the user closes it.
  void pixelFault(int column, int row, const FloatingPointFault& fault) override;
  void sceneTextsRead(const std::vector<SceneTextWarning>& warnings) override;
  void passFinished(const PassSummary& summary) override;

  // After the command, also one that failed: the count of the faults whose boxes were stopped.
  void Finish() { faultBoxes_.Finish(); }

 private:
  QProgressBar& bar_;
  PixelFaultBoxes faultBoxes_;
  std::array<QLineEdit*, 5> fields_;
};

}  // namespace lustrowidy::app
