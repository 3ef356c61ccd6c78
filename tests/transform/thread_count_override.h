// Sets LUSTROWIDY_THREADS for the lifetime of one object, so that a test runs a pass on a chosen
// number of threads and the next test sees the environment as it was.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace lustrowidy::testing {

class ThreadCountOverride {
 public:
  explicit ThreadCountOverride(int threads) {
    if (const char* old = std::getenv(kName)) previous_ = old;
    ::setenv(kName, std::to_string(threads).c_str(), 1);
  }
  ~ThreadCountOverride() {
    if (previous_) {
      ::setenv(kName, previous_->c_str(), 1);
    } else {
      ::unsetenv(kName);
    }
  }
  ThreadCountOverride(const ThreadCountOverride&) = delete;
  ThreadCountOverride& operator=(const ThreadCountOverride&) = delete;

 private:
  static constexpr const char* kName = "LUSTROWIDY_THREADS";
  std::optional<std::string> previous_;
};

}  // namespace lustrowidy::testing
