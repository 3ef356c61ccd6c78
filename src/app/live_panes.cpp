// The live panes' render thread: newest request wins, stale renders stop at their next band.
#include "live_panes.h"

#include <QMetaObject>

#include <exception>

#include "model/messages.h"
#include "studio/studio_error.h"
#include "studio_words.h"

namespace lustrowidy::app {

LivePanes::LivePanes(QObject* parent)
    : QObject(parent), thread_([this](const std::stop_token& quit) { Work(quit); }) {}

LivePanes::~LivePanes() {
  {
    const std::lock_guard lock(mutex_);
    running_.request_stop();
  }
  thread_.request_stop();
  thread_.join();
}

void LivePanes::Render(Request request) {
  const std::lock_guard lock(mutex_);
  ++generation_;
  waiting_ = std::move(request);
  running_.request_stop();
  wake_.notify_one();
}

bool LivePanes::busy() const {
  const std::lock_guard lock(mutex_);
  return delivered_ != generation_;
}

void LivePanes::Work(const std::stop_token& quit) {
  std::unique_lock lock(mutex_);
  while (true) {
    if (!wake_.wait(lock, quit, [this] { return waiting_.has_value(); })) return;
    const Request request = std::move(*waiting_);
    waiting_.reset();
    running_ = std::stop_source();
    const std::stop_token stop = running_.get_token();
    const std::uint64_t generation = generation_;
    lock.unlock();

    Outcome outcome;
    bool cancelled = false;
    try {
      outcome.panes = std::make_shared<const StudioPanes>(RenderStudioPanes(
          request.setup, request.source->picture, request.print.width(), request.print.height(),
          request.eye.width(), request.eye.height(), stop));
    } catch (const RenderCancelled&) {
      cancelled = true;
    } catch (const std::exception& failure) {
      outcome.failure = WindowFailure(failure);
    } catch (...) {
      outcome.failure = QStringLiteral("Unknown error");
    }

    lock.lock();
    if (cancelled || generation != generation_) continue;  // overtaken: a newer one is waiting
    // Queued to the window's thread; dropped there if a newer request came meanwhile, and with
    // this object if it is gone by then.
    QMetaObject::invokeMethod(
        this, [this, generation, outcome] { Deliver(generation, outcome); }, Qt::QueuedConnection);
  }
}

void LivePanes::Deliver(std::uint64_t generation, const Outcome& outcome) {
  {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    delivered_ = generation;
  }
  if (delivered) delivered(outcome);
}

}  // namespace lustrowidy::app
