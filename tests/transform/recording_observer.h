// A PassObserver that records every callback, for checking progress and fault reports.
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
  void pixelFault(int column, int row, const FloatingPointFault& fault) override {
    faults.push_back({column, row, fault.what()});
  }

  std::vector<int> starts;
  int steps = 0;
  std::vector<PixelFaultReport> faults;
};

}  // namespace lustrowidy::testing
