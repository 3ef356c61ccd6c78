// Renders the studio's two panes on a thread of their own. Each new request replaces the one
// waiting and stops the one running, so the window's thread never waits and only the newest
// setup's panes are ever shown; the window paints the last good panes meanwhile.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "imaging/bitmap.h"
#include "studio/live_studio.h"
#include "studio/print_setup.h"

namespace lustrowidy::app {

// A picture loaded for the studio with the levels its panes read; shared with the renders that
// still use it when another picture is chosen.
struct StudioSource {
  explicit StudioSource(Bitmap loaded) : bitmap(std::move(loaded)), picture(bitmap) {}
  StudioSource(const StudioSource&) = delete;
  StudioSource& operator=(const StudioSource&) = delete;

  Bitmap bitmap;
  StudioPicture picture;  // reads `bitmap`
};

class LivePanes final : public QObject {
  Q_OBJECT

 public:
  struct Request {
    PrintSetup setup;
    std::shared_ptr<const StudioSource> source;
    QSize print;  // the most pixels the print pane's raster may take
    QSize eye;
  };
  struct Outcome {
    std::shared_ptr<const StudioPanes> panes;  // null when the setup cannot work
    QString failure;                           // then: why, as the engine says it
  };

  explicit LivePanes(QObject* parent = nullptr);
  ~LivePanes() override;  // stops the render running and waits for its thread

  // Called on the window's thread once for each finished render that no newer request has
  // overtaken.
  std::function<void(const Outcome&)> delivered;

  void Render(Request request);
  // Whether a render has been asked for and not yet delivered or dropped.
  bool busy() const;

 private:
  void Work(const std::stop_token& quit);
  void Deliver(std::uint64_t generation, const Outcome& outcome);

  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Request> waiting_;
  std::stop_source running_;      // the render in progress
  std::uint64_t generation_ = 0;  // of the newest request
  std::uint64_t delivered_ = 0;   // of the newest outcome shown
  std::jthread thread_;           // last: started after, and joined before, the members above go
};

}  // namespace lustrowidy::app
