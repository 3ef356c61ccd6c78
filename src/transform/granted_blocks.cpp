// Granting on the calling thread, making on all: one mutex guards the counters; the items
// themselves are the caller's and are handed over by those counters.
#include "transform/granted_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>

#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

class GrantedBlocks {
 public:
  GrantedBlocks(GrantedBlocksSize size, const std::function<bool(int)>& grant,
                const std::function<void(int, int, int)>& make)
      : size_(size),
        blocks_((size.items + size.itemsPerBlock - 1) / size.itemsPerBlock),
        grant_(grant),
        make_(make) {}

  void Run() {
    const int threads = std::max(1, std::min(size_.threads, blocks_));
    RunOnThreads(threads, [this](int thread, std::stop_token stop) {
      if (thread == 0) {
        Lead(stop);
      } else {
        Help(thread, stop);
      }
    });
    if (grantFailure_) std::rethrow_exception(grantFailure_);
  }

 private:
  int First(int block) const { return block * size_.itemsPerBlock; }
  int End(int block) const { return std::min(limit_, First(block) + size_.itemsPerBlock); }

  bool CanGrant() const { return !ended_ && granted_ < blocks_ && granted_ < made_ + size_.ahead; }
  bool AllMade() const { return (ended_ || granted_ == blocks_) && made_ == granted_; }

  // The calling thread: grants the next block whenever the window allows, makes granted blocks
  // otherwise, and leaves once every granted block is made.
  void Lead(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested() && !AllMade()) {
      if (CanGrant()) {
        lock.unlock();
        const int block = granted_;
        int end = First(block);
        const int blockEnd = std::min(size_.items, First(block) + size_.itemsPerBlock);
        try {
          while (end < blockEnd && grant_(end)) ++end;
        } catch (...) {
          grantFailure_ = std::current_exception();  // rethrown once the granted part is made
        }
        lock.lock();
        if (end < blockEnd) {
          ended_ = true;
          limit_ = end;
        }
        if (end > First(block)) ++granted_;
        changed_.notify_all();
      } else if (claimed_ < granted_) {
        MakeClaimed(lock, 0);
      } else {
        changed_.wait(lock, stop,
                      [this] { return CanGrant() || claimed_ < granted_ || AllMade(); });
      }
    }
  }

  // Every other thread: makes granted blocks until all are made or the run ends.
  void Help(int thread, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, stop, [this] { return claimed_ < granted_ || AllMade(); });
      if (stop.stop_requested() || claimed_ >= granted_) return;
      MakeClaimed(lock, thread);
    }
  }

  void MakeClaimed(std::unique_lock<std::mutex>& lock, int thread) {
    const int block = claimed_++;
    const int first = First(block);
    const int end = End(block);
    lock.unlock();
    make_(first, end, thread);
    lock.lock();
    ++made_;
    changed_.notify_all();
  }

  const GrantedBlocksSize size_;
  const int blocks_;
  const std::function<bool(int)>& grant_;
  const std::function<void(int, int, int)>& make_;

  std::mutex mutex_;
  std::condition_variable_any changed_;
  int granted_ = 0;                  // blocks 0 .. granted_ - 1 may be made
  int claimed_ = 0;                  // blocks 0 .. claimed_ - 1 have a thread making them
  int made_ = 0;                     // how many blocks are made (not necessarily the first ones)
  bool ended_ = false;               // a grant said no or threw: nothing after limit_ is granted
  int limit_ = size_.items;          // the end of the granted items
  std::exception_ptr grantFailure_;  // set on the calling thread only
};

}  // namespace

void RunGrantedBlocks(GrantedBlocksSize size, const std::function<bool(int)>& grant,
                      const std::function<void(int, int, int)>& make) {
  if (size.items <= 0) return;
  GrantedBlocks blocks(size, grant, make);
  blocks.Run();
}

}  // namespace lustrowidy
