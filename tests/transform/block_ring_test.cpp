// The ring of blocks made ahead and committed in order, and the thread runner under it: every
// block committed once and in order whatever the counts of blocks, slots and threads; a commit
// that stops or throws, and a maker that throws, end the run on the calling thread.
#include "transform/block_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// What a run did: the block each slot holds, each block's makes, the commits in order.
struct Record {
  explicit Record(BlockRingSize size)
      : size(size),
        slotHolds(static_cast<std::size_t>(size.slots), -1),
        makes(static_cast<std::size_t>(size.blocks)) {}

  void Make(int block, int slot, int thread) {
    ++makes[static_cast<std::size_t>(block)];
    // Never more than `slots` blocks ahead of the commit, or a slot would be overwritten.
    EXPECT_LT(block, committed.load() + size.slots) << "block " << block;
    EXPECT_GE(thread, 0);
    EXPECT_LT(thread, size.threads);
    slotHolds[static_cast<std::size_t>(slot)] = block;
  }
  void Commit(int block, int slot) {
    EXPECT_EQ(slotHolds[static_cast<std::size_t>(slot)], block) << "slot " << slot;
    EXPECT_EQ(std::this_thread::get_id(), caller);
    order.push_back(block);
    ++committed;
  }
  int MadeAtLeastOnce() const {
    int count = 0;
    for (const auto& m : makes) count += m.load() > 0 ? 1 : 0;
    return count;
  }

  BlockRingSize size;
  std::vector<int> slotHolds;
  std::vector<std::atomic<int>> makes;
  std::vector<int> order;
  std::atomic<int> committed{0};
  std::thread::id caller = std::this_thread::get_id();
};

TEST(BlockRingTest, EveryBlockMadeOnceAndCommittedInOrder) {
  for (const int blocks : {1, 2, 7, 40}) {
    for (const int slots : {1, 2, 3, 8}) {
      for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(::testing::Message()
                     << blocks << " blocks, " << slots << " slots, " << threads << " threads");
        Record record({blocks, slots, threads});
        RunBlockRing(
            record.size, [&](int b, int s, int t) { record.Make(b, s, t); },
            [&](int b, int s) {
              record.Commit(b, s);
              return true;
            });
        ASSERT_EQ(static_cast<int>(record.order.size()), blocks);
        for (int b = 0; b < blocks; ++b) {
          EXPECT_EQ(record.order[static_cast<std::size_t>(b)], b);
          EXPECT_EQ(record.makes[static_cast<std::size_t>(b)].load(), 1) << "block " << b;
        }
      }
    }
  }
}

TEST(BlockRingTest, CommitThatStopsEndsTheRunThere) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    Record record({30, 3, threads});
    RunBlockRing(
        record.size, [&](int b, int s, int t) { record.Make(b, s, t); },
        [&](int b, int s) {
          record.Commit(b, s);
          return b != 11;
        });
    EXPECT_EQ(record.order.size(), 12u);
    EXPECT_LE(record.MadeAtLeastOnce(), 11 + 3);  // nothing made beyond the ring's reach
  }
}

TEST(BlockRingTest, CommitThatThrowsReachesTheCaller) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    Record record({30, 4, threads});
    EXPECT_THROW(RunBlockRing(
                     record.size, [&](int b, int s, int t) { record.Make(b, s, t); },
                     [&](int b, int s) {
                       if (b == 9) throw std::runtime_error("observer");
                       record.Commit(b, s);
                       return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(record.order.size(), 9u);
    EXPECT_LE(record.MadeAtLeastOnce(), 9 + 4);
  }
}

TEST(BlockRingTest, MakerThatThrowsReachesTheCallerAndNothingAfterIsCommitted) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    Record record({30, 4, threads});
    EXPECT_THROW(RunBlockRing(
                     record.size,
                     [&](int b, int s, int t) {
                       if (b == 6) throw std::bad_alloc();
                       record.Make(b, s, t);
                     },
                     [&](int b, int s) {
                       record.Commit(b, s);
                       return true;
                     }),
                 std::bad_alloc);
    EXPECT_LE(record.order.size(), 6u);
  }
}

// A helper thread that throws stops the others, which watch the stop, and its exception (not
// the end of the program) reaches the calling thread.
TEST(RunOnThreadsTest, HelperThatThrowsStopsTheOthersAndReachesTheCaller) {
  std::atomic<int> stoppedAndLeft{0};
  const auto waitForStop = [&](std::stop_token stop) {
    while (!stop.stop_requested()) std::this_thread::yield();
    ++stoppedAndLeft;
  };
  try {
    RunOnThreads(4, [&](int thread, std::stop_token stop) {
      if (thread == 2) throw std::runtime_error("helper 2");
      waitForStop(stop);
    });
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "helper 2");
  }
  EXPECT_EQ(stoppedAndLeft.load(), 3);
}

TEST(RunOnThreadsTest, CallerThatThrowsStopsTheHelpers) {
  std::atomic<int> stoppedAndLeft{0};
  EXPECT_THROW(RunOnThreads(3,
                            [&](int thread, std::stop_token stop) {
                              if (thread == 0) throw std::bad_alloc();
                              while (!stop.stop_requested()) std::this_thread::yield();
                              ++stoppedAndLeft;
                            }),
               std::bad_alloc);
  EXPECT_EQ(stoppedAndLeft.load(), 2);
}

TEST(RunOnThreadsTest, EveryThreadRunsOnceWithoutAStop) {
  std::mutex mutex;
  std::vector<int> ran;
  RunOnThreads(5, [&](int thread, std::stop_token stop) {
    EXPECT_FALSE(stop.stop_requested());
    const std::lock_guard lock(mutex);
    ran.push_back(thread);
  });
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace lustrowidy
