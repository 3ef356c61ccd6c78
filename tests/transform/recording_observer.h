// A PassObserver that records every callback, for checking progress and fault reports, and can
// ask to stop at a chosen row.
#pragma once

#include <string>
#include <vector>

#include "transform/pass_observer.h"

namespace lustrowidy::testing {

struct PixelFaultReport {
  int column;
  int row;
  std::string message;
  friend bool operator==(const PixelFaultReport&, const PixelFaultReport&) = default;
};

class RecordingObserver : public PassObserver {
 public:
  void progressStart(int max) override { starts.push_back(max); }
  void progressStep() override { ++steps; }
  // Asked after the step of row steps - 1: true at row stopAtRow.
  bool stopRequested() override {
    ++stopQuestions;
    return steps == stopAtRow + 1;
  }
  void pixelFault(int column, int row, const FloatingPointFault& fault) override {
    faults.push_back({column, row, fault.what()});
  }
  void passFinished(const PassSummary& summary) override { finished.push_back(summary); }

  std::vector<int> starts;
  int steps = 0;
  std::vector<PixelFaultReport> faults;
  std::vector<PassSummary> finished;  // one for a pass that ran through
  int stopAtRow = -1;                 // none
  int stopQuestions = 0;
};

}  // namespace lustrowidy::testing
