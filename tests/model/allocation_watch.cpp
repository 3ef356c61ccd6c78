// The replaced global operator new behind AllocationWatch: malloc, recording the request size
// while a watch is on.
#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largestRequest{0};

void* Allocate(std::size_t size) {
  if (watching.load(std::memory_order_relaxed)) {
    std::size_t seen = largestRequest.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads seen when it fails, so the loop keeps the largest size even
    // when threads race, and stops once a value at least as large is stored.
    while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
    }
  }
  // malloc(0) may return null, which would throw here, so a zero-byte request asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
// Every form of new goes through malloc, so each delete form releases with free.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace lustrowidy::testing {

AllocationWatch::AllocationWatch() {
  // The reset comes before watching turns on, so a request made in between is never wiped out.
  largestRequest = 0;
  watching = true;
}

AllocationWatch::~AllocationWatch() {
  watching = false;
}

std::size_t AllocationWatch::largest() const {
  return largestRequest.load();
}

}  // namespace lustrowidy::testing
