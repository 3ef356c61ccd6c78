// Keeps the window alive while a pass or a fill runs on the interface thread: after a short
// delay the window shows that it is busy, repaints and takes the user's input between rows,
// and a stop request ends the work at the next row.
#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <utility>

namespace lustrowidy::app {

class LongWork {
 public:
  struct Presentation {
    // Shows (true) or hides (false) that work is going on: the Cancel button, the cursor.
    std::function<void(bool busy)> showBusy;
    // Asks for a repaint of whatever the work changes since the last one.
    std::function<void()> repaint;
  };

  // Work shorter than this never shows itself: no button, no cursor, no repaint in between, so
  // a pass of a few milliseconds does not flicker.
  static constexpr std::chrono::milliseconds kDefaultBusyDelay{300};
  // Between rows the window takes its input at most this often (about 25 times a second).
  static constexpr std::chrono::milliseconds kEventInterval{40};

  explicit LongWork(Presentation presentation) : presentation_(std::move(presentation)) {}

  void Begin();
  // Called once per row: shows the busy state when the delay has passed, then repaints and
  // processes the window's events at most once per kEventInterval.
  void Row();
  void End();

  bool running() const { return running_; }
  bool busyShown() const { return busyShown_; }

  // The user asked to stop (Esc, the Cancel button, closing the window).
  void RequestStop() { stopRequested_ = running_; }
  bool stopRequested() const { return stopRequested_; }

  void SetBusyDelay(std::chrono::milliseconds delay) { busyDelay_ = delay; }

 private:
  Presentation presentation_;
  std::chrono::milliseconds busyDelay_ = kDefaultBusyDelay;
  QElapsedTimer sinceBegin_;
  QElapsedTimer sinceEvents_;
  bool running_ = false;
  bool busyShown_ = false;
  bool stopRequested_ = false;
};

}  // namespace lustrowidy::app
