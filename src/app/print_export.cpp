// The export thread: MakePrint with a progress callback and a stop token; every outcome goes
// back to the window's thread, where it is dropped if the window is gone by then.
#include "print_export.h"

#include <QMetaObject>

#include <exception>

#include "model/messages.h"
#include "studio/studio_error.h"
#include "studio_words.h"

namespace lustrowidy::app {

PrintExport::~PrintExport() {
  stop_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void PrintExport::Start(const PrintJob& job) {
  if (running_) return;
  if (thread_.joinable()) thread_.join();  // the last export's thread, already at its end
  running_ = true;
  stop_ = std::stop_source();
  thread_ = std::jthread([this, job, stop = stop_.get_token()] {
    RenderControl control;
    control.stop = stop;
    control.progress = [this](int done, int total) {
      QMetaObject::invokeMethod(
          this,
          [this, done, total] {
            if (progressed) progressed(done, total);
          },
          Qt::QueuedConnection);
    };
    Ending ending = Ending::Written;
    QString failure;
    try {
      MakePrint(job, control);
    } catch (const RenderCancelled&) {
      ending = Ending::Stopped;
    } catch (const std::exception& error) {
      ending = Ending::Failed;
      failure = WindowFailure(error);
    } catch (...) {
      ending = Ending::Failed;
    }
    QMetaObject::invokeMethod(
        this,
        [this, ending, failure] {
          running_ = false;
          if (ended) ended(ending, failure);
        },
        Qt::QueuedConnection);
  });
}

void PrintExport::Stop() {
  if (running_) stop_.request_stop();
}

}  // namespace lustrowidy::app
