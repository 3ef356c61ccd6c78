// Running a piece of work in a child process under an address-space limit, to show what memory
// it needs: what a reader allocates for a hostile file, measured without a timing or a probe.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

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
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const std::uint64_t now = AddressSpaceBytes();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const rlimit limit{now + extraBytes, now + extraBytes};
    std::string outcome = "done";
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
      outcome = "no limit";
    } else {
      try {
        work();
      } catch (const std::exception& error) {
        outcome = error.what();
      }
    }
    outcome.resize(std::min<std::size_t>(outcome.size(), 200));
    const ssize_t written = ::write(channel[1], outcome.data(), outcome.size());
    ::_exit(written == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  std::string outcome;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    outcome.append(buffer, got);
  ::close(channel[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return "crashed";
  return outcome;
}

}  // namespace lustrowidy::testing
