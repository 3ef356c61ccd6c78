// Thread count of the passes and the start-and-join helper.
#include "transform/worker_threads.h"

#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace lustrowidy {

int PassThreadCount() {
  if (const char* text = std::getenv("LUSTROWIDY_THREADS")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value > 0) {
      return value > 256 ? 256 : static_cast<int>(value);
    }
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(hardware);
}

void RunOnThreads(int count, const std::function<void(int, std::stop_token)>& work) {
  std::stop_source stop;
  std::mutex mutex;
  std::exception_ptr first;  // the first exception of any thread, guarded by mutex
  const auto run = [&](int k) noexcept {
    try {
      work(k, stop.get_token());
    } catch (...) {
      {
        const std::lock_guard lock(mutex);
        if (!first) first = std::current_exception();
      }
      stop.request_stop();
    }
  };
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(count > 1 ? static_cast<std::size_t>(count - 1) : 0);
    for (int k = 1; k < count; ++k) {
      try {
        helpers.emplace_back([&run, k] { run(k); });
      } catch (const std::exception&) {
        break;  // no more threads to be had: the ones started, and the caller, do the work
      }
    }
    run(0);
  }  // the jthreads join here
  if (first) std::rethrow_exception(first);
}

}  // namespace lustrowidy
