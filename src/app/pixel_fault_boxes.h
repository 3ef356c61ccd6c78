// The error boxes of one pass's pixel faults. Each fault shows its box as it always has, with a
// second button that stops the boxes for the rest of the pass; the faults after it are only
// counted, and the end of the pass shows one box with the count, the first faulting pixel and
// its message. So a scene in which every pixel faults no longer asks for thousands of clicks.
#pragma once

#include <QString>

#include <cstdint>

#include "geometry/fp_fault.h"

namespace lustrowidy::app {

class ErrorBox;

class PixelFaultBoxes {
 public:
  explicit PixelFaultBoxes(ErrorBox& box) : box_(box) {}

  void Fault(int column, int row, const FloatingPointFault& fault);
  // At the end of the pass, also of one that ended early: the box with the count, when the
  // boxes were stopped.
  void Finish();

 private:
  ErrorBox& box_;
  bool stopped_ = false;  // the user asked for no more boxes in this pass
  std::int64_t faults_ = 0;
  int firstColumn_ = 0;
  int firstRow_ = 0;
  QString firstMessage_;  // with the full stop, as its box showed it
};

}  // namespace lustrowidy::app
