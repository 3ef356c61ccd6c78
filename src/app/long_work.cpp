// The pacing of a long pass or fill: the work runs on the interface thread and calls Row()
// between rows, where nothing is half written, so the window may safely paint the slots and
// answer the user there (the commands that could change the slots are disabled meanwhile).
#include "long_work.h"

#include <QCoreApplication>

namespace lustrowidy::app {

void LongWork::Begin() {
  running_ = true;
  busyShown_ = false;
  stopRequested_ = false;
  sinceBegin_.start();
}

void LongWork::Row() {
  if (!running_) return;
  if (!busyShown_) {
    if (sinceBegin_.elapsed() < busyDelay_.count()) return;
    busyShown_ = true;
    if (presentation_.showBusy) presentation_.showBusy(true);
  } else if (sinceEvents_.elapsed() < kEventInterval.count()) {
    return;
  }
  if (presentation_.repaint) presentation_.repaint();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  sinceEvents_.start();
}

void LongWork::End() {
  if (busyShown_ && presentation_.showBusy) presentation_.showBusy(false);
  running_ = false;
  busyShown_ = false;
}

}  // namespace lustrowidy::app
