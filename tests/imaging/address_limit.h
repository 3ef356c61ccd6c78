// Running a piece of work in a child process under an address-space limit, to show what memory
// it needs: what a reader allocates for a hostile file, measured without a timing or a probe.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

#include "child_process.h"

namespace lustrowidy::testing {

// A sanitizer's shadow memory needs far more address space than any such limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kAddressLimitsWork = false;
#else
inline constexpr bool kAddressLimitsWork = true;
#endif

// The process's address space now, in bytes (VmSize), or 0 when it cannot be read.
inline std::uint64_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      std::uint64_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

// Runs `work` in a child process that may take `extraBytes` more address space than this one
// has now. Returns "done", the message of what it threw (at most 200 bytes), or "crashed".
inline std::string UnderAddressLimit(std::uint64_t extraBytes, const std::function<void()>& work) {
  const std::uint64_t now = AddressSpaceBytes();
  return InChild([&]() -> std::string {
    const rlimit limit{now + extraBytes, now + extraBytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return "no limit";
    try {
      work();
    } catch (const std::exception& error) {
      return std::string(error.what()).substr(0, 200);
    }
    return "done";
  });
}

}  // namespace lustrowidy::testing
