// The seed of a randomised test: printed with the test, shown with each of its failures, and
// taken from LUSTROWIDY_TEST_SEED when that is set, so a failing run can be replayed exactly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

namespace lustrowidy::testing {

class TestSeed {
 public:
  // A fresh seed for every run unless LUSTROWIDY_TEST_SEED is set.
  TestSeed(const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : TestSeed(std::random_device{}(), file, line) {}
  // `fallback` unless LUSTROWIDY_TEST_SEED is set.
  explicit TestSeed(std::uint64_t fallback, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE())
      : value_(FromEnvironment(fallback)), trace_(file, line, Describe(value_)) {
    std::cout << "[     seed ] " << Describe(value_) << '\n';
  }

  std::uint64_t value() const { return value_; }
  // For the 32-bit engines.
  std::uint32_t value32() const { return static_cast<std::uint32_t>(value_); }

 private:
  static std::uint64_t FromEnvironment(std::uint64_t fallback) {
    const char* text = std::getenv("LUSTROWIDY_TEST_SEED");
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0') ADD_FAILURE() << "LUSTROWIDY_TEST_SEED is not a number: " << text;
    return value;
  }
  static std::string Describe(std::uint64_t value) {
    return "seed " + std::to_string(value) + " (LUSTROWIDY_TEST_SEED=" + std::to_string(value) +
           " replays it)";
  }

  std::uint64_t value_;
  ::testing::ScopedTrace trace_;
};

}  // namespace lustrowidy::testing
