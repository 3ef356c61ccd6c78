// Thread count of the passes and the start-and-join helper.
#include "transform/worker_threads.h"

#include <cstdlib>
#include <system_error>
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

void RunOnThreads(int count, const std::function<void(int)>& work) {
  std::vector<std::jthread> helpers;
  helpers.reserve(count > 1 ? static_cast<std::size_t>(count - 1) : 0);
  for (int k = 1; k < count; ++k) {
    try {
      helpers.emplace_back([&work, k] { work(k); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started, and the caller, do the work
    }
  }
  work(0);  // the jthreads join on every way out of this scope
}

}  // namespace lustrowidy
