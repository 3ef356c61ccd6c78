// Work spread over the pass threads, each item done by exactly one thread, so results do not
// depend on the thread count. The first exception of any thread is rethrown on the caller.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>

#include "transform/worker_threads.h"

namespace lustrowidy {

// Calls work(item) for item = 0 .. count - 1 on up to `threads` threads (0: PassThreadCount()).
template <typename Work>
void ForEachItem(int count, int threads, Work&& work) {
  if (threads <= 0) threads = PassThreadCount();
  if (threads > count) threads = count > 0 ? count : 1;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failureMutex;
  RunOnThreads(threads, [&](int) {
    try {
      for (int item = next++; item < count && !failed; item = next++) work(item);
    } catch (...) {
      const std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      failed = true;
    }
  });
  if (failure) std::rethrow_exception(failure);
}

}  // namespace lustrowidy
