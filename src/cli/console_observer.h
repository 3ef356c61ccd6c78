// What the batch command line shows while a command runs: pixel fault lines and a progress bar.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "transform/pass_observer.h"

namespace lustrowidy {

class ConsoleObserver : public PassObserver {
 public:
  // Lines shown per pass before the rest of the pixel faults are only counted.
  static constexpr int kShownFaults = 20;

  ConsoleObserver(std::ostream& err, bool showProgress);

  // Call before and after each command; finish() ends the bar's line and prints the count of
  // pixel faults that were not shown, also when the command ended with a failure.
  void begin(const std::string& commandName);
  void finish();

  void progressStart(int max) override;
  void progressStep() override;
  void pixelFault(int column, int row, const FloatingPointFault& fault) override;

 private:
  void drawBar();
  void breakBarLine();

  std::ostream& err_;
  bool showProgress_;
  std::string command_;
  int max_ = 0;
  int position_ = 0;
  int drawnPercent_ = -1;
  bool barOnLine_ = false;  // the cursor stands at the end of a drawn bar
  std::int64_t faults_ = 0;
};

}  // namespace lustrowidy
