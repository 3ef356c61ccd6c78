// What the batch command line shows while a command runs: pixel fault lines, a progress bar,
// warnings about the parameter texts and about a pass that produced little or nothing, and with
// --verbose the summary of each pass.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "scene/read_scene.h"
#include "transform/pass_observer.h"

namespace lustrowidy {

class ConsoleObserver : public PassObserver {
 public:
  // Lines shown per pass before the rest of the pixel faults are only counted.
  static constexpr int kShownFaults = 20;

  // texts: the document's texts, quoted in the warnings about them.
  ConsoleObserver(std::ostream& err, bool showProgress, bool verbose, const SceneTexts& texts);

  // Call before and after each command; finish() ends the bar's line and prints the count of
  // pixel faults that were not shown, also when the command ended with a failure, then the
  // warning about a pass that produced little or nothing and, verbose, its summary.
  void begin(const std::string& commandName);
  void finish();

  void progressStart(int max) override;
  void progressStep() override;
  void pixelFault(int column, int row, const FloatingPointFault& fault) override;
  void sceneTextsRead(const std::vector<SceneTextWarning>& warnings) override;
  void passFinished(const PassSummary& summary) override;

  // Some pass of the run had pixels and none reached the plane picture.
  bool passProducedNothing() const { return producedNothing_; }

 private:
  void drawBar();
  void breakBarLine();

  std::ostream& err_;
  bool showProgress_;
  bool verbose_;
  const SceneTexts& texts_;
  std::optional<PassSummary> summary_;  // of the command's pass, shown by finish()
  bool producedNothing_ = false;
  std::string command_;
  int max_ = 0;
  int position_ = 0;
  int drawnPercent_ = -1;
  bool barOnLine_ = false;  // the cursor stands at the end of a drawn bar
  std::int64_t faults_ = 0;
};

}  // namespace lustrowidy
