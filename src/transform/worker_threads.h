// How many threads the passes use, and a tiny helper that runs work on them.
#pragma once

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

}  // namespace lustrowidy
