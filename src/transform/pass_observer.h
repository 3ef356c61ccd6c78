// How a transform pass or a gap fill reports progress and per-pixel faults to its front end.
#pragma once

#include <vector>

#include "geometry/fp_fault.h"
#include "scene/text_warnings.h"
#include "transform/pass_summary.h"

namespace lustrowidy {

// Every callback has an empty default, so a caller overrides only what it shows.
class PassObserver {
 public:
  virtual ~PassObserver();

  // At the start of a transform pass, once its texts are read: a warning for each text whose
  // reading went wrong (none: every text read as it should). Also when the reading then fails.
  virtual void sceneTextsRead(const std::vector<SceneTextWarning>& warnings) { (void)warnings; }
  // The range of the progress bar: Max <- max, then Min <- 0, then Position <- 0.
  virtual void progressStart(int max) { (void)max; }
  // One step of the bar; called once per image row, before the row is processed.
  virtual void progressStep() {}
  // A floating-point fault inside the trace of camera pixel (column, row); the pass goes on.
  virtual void pixelFault(int column, int row, const FloatingPointFault& fault) {
    (void)column;
    (void)row;
    (void)fault;
  }
  // Asked once per row, on the calling thread, after the row's progressStep(). True stops the
  // pass or fill there: it returns at once, the rows before stay as they were painted and the
  // rest are left untouched.
  virtual bool stopRequested() { return false; }
  // What became of the camera pixels, once at the end of a transform pass that ran through
  // (not after a stop or a fault that ended it).
  virtual void passFinished(const PassSummary& summary) { (void)summary; }
};

}  // namespace lustrowidy
