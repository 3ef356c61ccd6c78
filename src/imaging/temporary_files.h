// The temporary files of saves in progress, in a table a signal handler can read: a program ended
// by Ctrl-C, `kill` or a closed terminal removes them on its way out instead of leaving
// NAME.tmpNNNN-N files beside the files it was writing.
#pragma once

#include <csignal>

namespace lustrowidy {

// Enters the temporary `name` (at most NAME_MAX bytes) of the folder open as `folder`. Returns
// its slot, or -1 when every slot is taken (that file then is only removed by its owner).
int RegisterTemporary(int folder, const char* name) noexcept;
// Takes a temporary out of the table (slot -1 does nothing).
void UnregisterTemporary(int slot) noexcept;

// Removes every temporary in the table; async-signal-safe.
void RemoveRegisteredTemporaries() noexcept;

// While one is alive: SIGINT, SIGTERM and SIGHUP remove the registered temporaries and then end
// the program as the signal's default action does (the shell sees status 130, 143 and 129);
// SIGXFSZ is ignored, so that a write past the file-size limit (ulimit -f) fails with EFBIG and
// is reported as "File too large" instead of killing the program. A signal ignored when it is
// made (nohup's SIGHUP) stays ignored. The actions before it come back when it is destroyed.
// For a program's main thread, one at a time.
class SignalCleanup {
 public:
  SignalCleanup();
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;
  ~SignalCleanup();

 private:
  struct sigaction saved_[4];
};

// While one is alive, those signals are only noted: files being put in place as a group are all
// renamed, or all put back, before the program ends. Its destructor acts on a noted signal.
class DeferredSignals {
 public:
  DeferredSignals() noexcept;
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;
  ~DeferredSignals();
};

}  // namespace lustrowidy
