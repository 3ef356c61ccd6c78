// How many threads the passes use, and a tiny helper that runs work on them.
#pragma once

#include <functional>

namespace lustrowidy {

// The number of threads a pass runs on, the calling thread included: the environment variable
// LUSTROWIDY_THREADS when it holds a positive number (the tests compare thread counts with it),
// otherwise the machine's hardware concurrency; at least 1.
int PassThreadCount();

// Runs work(k) once on each of count - 1 new threads for k = 1 .. count - 1 and work(0) on the
// calling thread, then joins them all. When the system refuses a thread, fewer run, so work
// must let work(0) finish alone. An exception thrown by work(0) propagates after the join; the
// other threads must not throw, and must end on their own once work(0) has left.
void RunOnThreads(int count, const std::function<void(int)>& work);

}  // namespace lustrowidy
