// Pixel fault lines with their cap, and a one-line progress bar redrawn with carriage returns.
#include "cli/console_observer.h"

#include <ostream>

#include "cli/pass_messages.h"
#include "model/messages.h"

namespace lustrowidy {

namespace {
// Characters between the brackets; a percent p fills p * 40 / 100 of them with '#'.
constexpr int kBarWidth = 40;
constexpr const char* kPrefix = "lustrowidy-cli: ";
}  // namespace

ConsoleObserver::ConsoleObserver(std::ostream& err, bool showProgress, bool verbose,
                                 const SceneTexts& texts)
    : err_(err), showProgress_(showProgress), verbose_(verbose), texts_(texts) {}

// Resets what belongs to one command; producedNothing_ is left alone, as it answers for the whole
// run.
void ConsoleObserver::begin(const std::string& commandName) {
  command_ = commandName;
  max_ = 0;
  position_ = 0;
  drawnPercent_ = -1;
  faults_ = 0;
  summary_.reset();
}

// The bar's line is ended first so that the messages below start on a line of their own.
void ConsoleObserver::finish() {
  breakBarLine();
  if (faults_ > kShownFaults) {
    err_ << "... " << (faults_ - kShownFaults) << " more pixel faults not shown (" << faults_
         << " in all)\n";
  }
  if (summary_) {
    const std::string warning = LandingWarningMessage(*summary_);
    if (!warning.empty()) err_ << kPrefix << "warning: " << command_ << ": " << warning << '\n';
    if (verbose_) err_ << kPrefix << command_ << ": " << SummaryMessage(*summary_) << '\n';
    summary_.reset();
  }
  err_.flush();
  faults_ = 0;
}

void ConsoleObserver::progressStart(int max) {
  max_ = max;
  position_ = 0;
  drawnPercent_ = -1;
  if (showProgress_) {
    drawBar();
  }
}

void ConsoleObserver::progressStep() {
  if (position_ < max_) {  // a bar never goes past its maximum
    ++position_;
  }
  if (showProgress_) {
    drawBar();
  }
}

// Every fault is counted, but only the first kShownFaults get a line; finish() reports the rest as
// a number.
void ConsoleObserver::pixelFault(int column, int row, const FloatingPointFault& fault) {
  ++faults_;
  if (faults_ > kShownFaults) {
    return;
  }
  breakBarLine();
  err_ << "pixel (" << column << ", " << row << "): " << WithFullStop(fault.what()) << '\n';
  drawnPercent_ = -1;  // redraw the bar below the line at the next step
}

void ConsoleObserver::sceneTextsRead(const std::vector<SceneTextWarning>& warnings) {
  for (const SceneTextWarning& warning : warnings) {
    breakBarLine();
    err_ << kPrefix << "warning: " << TextWarningMessage(warning, texts_) << '\n';
  }
}

// Only the latest summary of the command is kept for finish(), while producedNothing_ stays true
// once any pass has set it.
void ConsoleObserver::passFinished(const PassSummary& summary) {
  summary_ = summary;
  producedNothing_ = producedNothing_ || ProducedNothing(summary);
}

void ConsoleObserver::drawBar() {
  // The product is taken in 64 bits so that position * 100 cannot overflow an int, and with no
  // maximum the bar shows full. Example: 3 of 8 gives 37 %, so 14 of the 40 cells are filled.
  const int percent = max_ > 0 ? static_cast<int>(std::int64_t{position_} * 100 / max_) : 100;
  // The bar is rewritten only when the whole percent changes, which keeps the output small on long
  // passes.
  if (percent == drawnPercent_) {
    return;
  }
  drawnPercent_ = percent;
  const int filled = percent * kBarWidth / 100;
  err_ << '\r' << command_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << percent << '%';
  err_.flush();
  barOnLine_ = true;
}

void ConsoleObserver::breakBarLine() {
  if (barOnLine_) {
    err_ << '\n';
    barOnLine_ = false;
  }
}

}  // namespace lustrowidy
