// Watches the sizes the program asks operator new for, so a test can show that something
// failed before it allocated a picture's pixels.
#pragma once

#include <cstddef>

namespace lustrowidy::testing {

// While one exists, the largest single request of operator new on any thread is recorded.
class AllocationWatch {
 public:
  AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;
  ~AllocationWatch();

  std::size_t largest() const;
};

}  // namespace lustrowidy::testing
