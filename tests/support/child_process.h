// Running a piece of work in a forked child process, so that what it sets there (a limit on the
// address space or on file sizes) and how it ends (a crash) stay there: the child sends back the
// text its work returns.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace lustrowidy::testing {

// Runs `work` in a child process. Returns what it returned, or the message of the exception it
// threw, or "crashed" when the child ended otherwise (a signal, an exit of its own).
inline std::string InChild(const std::function<std::string()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string outcome;
    try {
      outcome = work();
    } catch (const std::exception& error) {
      outcome = error.what();
    }
    const ssize_t written = ::write(channel[1], outcome.data(), outcome.size());
    ::_exit(written == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  std::string outcome;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    outcome.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return "crashed";
  }
  return outcome;
}

// In a child: files may grow to `bytes`, and a write past that fails with EFBIG instead of
// ending the process by SIGXFSZ. False when the limit cannot be set.
inline bool LimitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 && ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
}

}  // namespace lustrowidy::testing
