// How many threads the passes use, and two small helpers that run work on them.
#pragma once

#include <atomic>
#include <functional>
#include <stop_token>

namespace lustrowidy {

// The number of threads a pass runs on, the calling thread included: the environment variable
// LUSTROWIDY_THREADS when it holds a positive number (the tests compare thread counts with it),
// otherwise the machine's hardware concurrency; at least 1.
int PassThreadCount();

// Runs work(k, stop) once on each of count - 1 new threads for k = 1 .. count - 1 and
// work(0, stop) on the calling thread, then joins them all. When the system refuses a thread,
// fewer run, so work must let work(0) finish alone. The first exception that any of them
// throws requests the stop (work that loops or waits for the others must watch `stop` and
// leave) and is rethrown on the calling thread once every thread has ended; the others are
// dropped. So an exception on a helper thread, such as running out of memory, reaches the
// caller as a failure instead of ending the program.
void RunOnThreads(int count, const std::function<void(int thread, std::stop_token stop)>& work);

// Calls work(item) for item = 0 .. count - 1 on up to `threads` threads (0: PassThreadCount()),
// each item on exactly one thread, so results do not depend on the thread count. The first
// exception of any thread ends the others' work and is rethrown on the caller.
// `progress`, when set, is told on the calling thread (after each item that thread finishes) how
// many items are done in all and how many there are.
template <typename Work>
void ForEachItem(int count, int threads, Work&& work,
                 const std::function<void(int done, int total)>& progress = {}) {
  if (threads <= 0) threads = PassThreadCount();
  if (threads > count) threads = count > 0 ? count : 1;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  RunOnThreads(threads, [&](int thread, std::stop_token stop) {
    for (int item = next++; item < count && !stop.stop_requested(); item = next++) {
      work(item);
      const int finished = ++done;
      if (thread == 0 && progress) progress(finished, count);
    }
  });
}

}  // namespace lustrowidy
