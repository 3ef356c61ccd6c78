// Writes a print at full resolution on a thread of its own, as the batch command does (the
// print, then the report beside it), with its progress handed to the window's thread and a
// stop that ends it at the next band of rows, leaving no file behind.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <stop_token>
#include <thread>

#include "studio/make_print.h"

namespace lustrowidy::app {

class PrintExport final : public QObject {
  Q_OBJECT

 public:
  enum class Ending { Written, Stopped, Failed };

  explicit PrintExport(QObject* parent = nullptr) : QObject(parent) {}
  ~PrintExport() override;  // stops an export still running and waits for it

  // Both called on the window's thread.
  std::function<void(int done, int total)> progressed;
  std::function<void(Ending ending, const QString& failure)> ended;

  // Starts writing the job's files; one export at a time.
  void Start(const PrintJob& job);
  void Stop();
  bool running() const { return running_; }

 private:
  std::stop_source stop_;
  bool running_ = false;
  std::jthread thread_;  // last, so it is joined before the members above go
};

}  // namespace lustrowidy::app
