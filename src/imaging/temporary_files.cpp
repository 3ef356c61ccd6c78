// The table of temporaries: fixed slots of plain memory, each published by an atomic state, so
// that the handler reads it without locks or allocation.
#include "temporary_files.h"

#include <fcntl.h>
#include <limits.h>  // NAME_MAX
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace lustrowidy {
namespace {

constexpr int kSlots = 64;
enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[NAME_MAX + 1] = {};
};
Slot slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
std::atomic<int> deferring{0};
std::atomic<int> noted{0};  // the signal that came while deferred, or 0

static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free atomics");

[[noreturn]] void EndBy(int signal) noexcept {
  RemoveRegisteredTemporaries();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // only if the default action did not end the program
}

void OnSignal(int signal) {
  const int saved = errno;
  if (deferring.load() > 0) {
    noted.store(signal);
    errno = saved;
    return;
  }
  EndBy(signal);
}

}  // namespace

int RegisterTemporary(int folder, const char* name) noexcept {
  if (std::strlen(name) > NAME_MAX) return -1;
  for (int k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!slots[k].state.compare_exchange_strong(expected, kFilling)) continue;
    slots[k].folder = folder;
    std::strcpy(slots[k].name, name);
    slots[k].state.store(kLive);
    return k;
  }
  return -1;
}

void UnregisterTemporary(int slot) noexcept {
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(kFree);
}

void RemoveRegisteredTemporaries() noexcept {
  for (Slot& slot : slots) {
    if (slot.state.load() == kLive) ::unlinkat(slot.folder, slot.name, 0);
  }
}

SignalCleanup::SignalCleanup() {
  for (int k = 0; k < 4; ++k) {
    ::sigaction(kSignals[k], nullptr, &saved_[k]);
    // A signal the program was started to ignore (nohup, a background job) stays ignored.
    if (kSignals[k] != SIGXFSZ && saved_[k].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = kSignals[k] == SIGXFSZ ? SIG_IGN : &OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(kSignals[k], &action, nullptr);
  }
}

SignalCleanup::~SignalCleanup() {
  for (int k = 0; k < 4; ++k) ::sigaction(kSignals[k], &saved_[k], nullptr);
}

DeferredSignals::DeferredSignals() noexcept {
  deferring.fetch_add(1);
}

DeferredSignals::~DeferredSignals() {
  if (deferring.fetch_sub(1) == 1) {
    if (const int signal = noted.exchange(0)) EndBy(signal);
  }
}

}  // namespace lustrowidy
