// The ring of blocks: one mutex guards the counters and the ready marks; the blocks' buffers
// are written and read unlocked, handed over by those marks.
#include "transform/block_ring.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <vector>

#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

class BlockRing {
 public:
  BlockRing(BlockRingSize size, const std::function<void(int, int, int)>& make,
            const std::function<bool(int, int)>& commit)
      : size_(size),
        make_(make),
        commit_(commit),
        ready_(static_cast<std::size_t>(size.slots), kEmpty) {}

  void Run() {
    const int threads = std::max(1, std::min(size_.threads, size_.blocks));
    RunOnThreads(threads, [this](int thread, std::stop_token stop) {
      if (thread == 0) {
        Lead(stop);
      } else {
        Help(thread, stop);
      }
    });
  }

 private:
  static constexpr int kEmpty = -1;

  std::size_t SlotOf(int block) const { return static_cast<std::size_t>(block % size_.slots); }

  // A block may be made when there is one left and its slot has been committed.
  bool CanMake() const {
    return nextToMake_ < size_.blocks && nextToMake_ < committed_ + size_.slots;
  }

  // The calling thread: commits blocks in order, making one whenever the next is not ready.
  void Lead(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (committed_ < size_.blocks && !stop.stop_requested()) {
      const int block = committed_;
      const std::size_t slot = SlotOf(block);
      if (ready_[slot] == block) {
        lock.unlock();
        const bool goOn = Commit(block, slot);
        lock.lock();
        if (!goOn) return;
        ready_[slot] = kEmpty;
        ++committed_;
        changed_.notify_all();
      } else if (CanMake()) {
        MakeClaimed(lock, 0);
      } else {
        changed_.wait(lock, stop, [&] { return ready_[slot] == block || CanMake(); });
      }
    }
  }

  // Ends the run for the other threads when the commit does, by returning false or throwing.
  bool Commit(int block, std::size_t slot) {
    bool goOn = false;
    try {
      goOn = commit_(block, static_cast<int>(slot));
    } catch (...) {
      End();
      throw;
    }
    if (!goOn) End();
    return goOn;
  }

  void End() {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  // Every other thread: makes blocks ahead of the commit until all are made or the run ends.
  void Help(int thread, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, stop,
                    [this] { return ended_ || nextToMake_ >= size_.blocks || CanMake(); });
      if (ended_ || stop.stop_requested() || nextToMake_ >= size_.blocks) return;
      MakeClaimed(lock, thread);
    }
  }

  // Claims the next block, makes it unlocked, and marks it ready.
  void MakeClaimed(std::unique_lock<std::mutex>& lock, int thread) {
    const int block = nextToMake_++;
    const std::size_t slot = SlotOf(block);
    lock.unlock();
    make_(block, static_cast<int>(slot), thread);
    lock.lock();
    ready_[slot] = block;
    changed_.notify_all();
  }

  const BlockRingSize size_;
  const std::function<void(int, int, int)>& make_;
  const std::function<bool(int, int)>& commit_;

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::vector<int> ready_;  // the block each slot holds, once made; kEmpty otherwise
  int nextToMake_ = 0;
  int committed_ = 0;
  bool ended_ = false;  // the commit stopped or threw: no more blocks are made
};

}  // namespace

void RunBlockRing(BlockRingSize size, const std::function<void(int, int, int)>& make,
                  const std::function<bool(int, int)>& commit) {
  if (size.blocks <= 0) return;
  BlockRing ring(size, make, commit);
  ring.Run();
}

}  // namespace lustrowidy
