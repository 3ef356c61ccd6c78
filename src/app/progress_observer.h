// Shows a running pass or fill: steps the progress bar, reports faulting pixels, passes the
// user's stop request on, marks the parameter fields whose texts went wrong and puts the pass's
// summary on the bar.
#pragma once

#include <array>

#include "pixel_fault_boxes.h"
#include "transform/pass_observer.h"

class QLineEdit;
class QProgressBar;

namespace lustrowidy::app {

class ErrorBox;
class LongWork;

class ProgressObserver final : public PassObserver {
 public:
  // fields: Edit1 to Edit5, for the warnings about their texts.
  ProgressObserver(QProgressBar& bar, ErrorBox& errorBox, LongWork& work,
                   const std::array<QLineEdit*, 5>& fields)
      : bar_(bar), faultBoxes_(errorBox), work_(work), fields_(fields) {}

  void progressStart(int max) override;
  // Steps once per row and repaints the bar at once wherever it grows, then lets the window
  // catch up when it is due (LongWork::Row): until then no deferred update would be painted.
  void progressStep() override;
  // Shows the fault in its own modal box, which can stop the boxes for the rest of the pass;
  // the pass goes on when the user closes it.
  void pixelFault(int column, int row, const FloatingPointFault& fault) override;
  bool stopRequested() override;
  void sceneTextsRead(const std::vector<SceneTextWarning>& warnings) override;
  void passFinished(const PassSummary& summary) override;

  // Whether the work was told to stop (and so left a partial result).
  bool stopped() const { return stopped_; }
  // After the command, also one that failed: the count of the faults whose boxes were stopped.
  void Finish() { faultBoxes_.Finish(); }

 private:
  QProgressBar& bar_;
  PixelFaultBoxes faultBoxes_;
  LongWork& work_;
  std::array<QLineEdit*, 5> fields_;
  bool stopped_ = false;
  long long paintedLength_ = 0;  // the filled part of the bar last painted, in pixels
};

}  // namespace lustrowidy::app
