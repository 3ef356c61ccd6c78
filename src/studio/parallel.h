// Work spread over the pass threads, each item done by exactly one thread, so results do not
// depend on the thread count. The first exception of any thread ends the others' work and is
// rethrown on the caller.
#pragma once

#include <atomic>
#include <stop_token>

#include "transform/worker_threads.h"

namespace lustrowidy {

// Calls work(item) for item = 0 .. count - 1 on up to `threads` threads (0: PassThreadCount()).
template <typename Work>
void ForEachItem(int count, int threads, Work&& work) {
  if (threads <= 0) threads = PassThreadCount();
  if (threads > count) threads = count > 0 ? count : 1;
  std::atomic<int> next{0};
  RunOnThreads(threads, [&](int, std::stop_token stop) {
    for (int item = next++; item < count && !stop.stop_requested(); item = next++) work(item);
  });
}

}  // namespace lustrowidy
