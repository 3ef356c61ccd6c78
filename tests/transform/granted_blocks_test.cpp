// Items granted in order on the calling thread and made in blocks on every thread: each granted
// item made exactly once and never before its grant, the window of blocks ahead kept, and a
// grant that says no or throws leaves exactly the items before it made.
#include "transform/granted_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lustrowidy {
namespace {

struct Record {
  explicit Record(GrantedBlocksSize size)
      : size(size),
        grantedFlags(static_cast<std::size_t>(size.items)),
        makes(static_cast<std::size_t>(size.items)) {}

  // Grants item `item`, refusing at stopAt and throwing at throwAt.
  bool Grant(int item) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(item, grants) << "grants in order";
    ++grants;
    // The item's block is within `ahead` blocks of the blocks made so far.
    EXPECT_LT(item / size.itemsPerBlock, madeBlocks.load() + size.ahead) << "item " << item;
    if (item == throwAt) throw std::runtime_error("grant");
    if (item == stopAt) return false;
    grantedFlags[static_cast<std::size_t>(item)] = true;
    return true;
  }
  void Make(int first, int end, int thread) {
    EXPECT_LT(first, end);
    EXPECT_EQ(first % size.itemsPerBlock, 0);
    EXPECT_LT(thread, size.threads);
    for (int item = first; item < end; ++item) {
      EXPECT_TRUE(grantedFlags[static_cast<std::size_t>(item)].load()) << "item " << item;
      ++makes[static_cast<std::size_t>(item)];
    }
    ++madeBlocks;
  }
  // Items 0 .. count - 1 made once each, the others never.
  void ExpectMadeExactly(int count) const {
    for (int item = 0; item < size.items; ++item) {
      EXPECT_EQ(makes[static_cast<std::size_t>(item)].load(), item < count ? 1 : 0)
          << "item " << item;
    }
  }

  GrantedBlocksSize size;
  std::vector<std::atomic<bool>> grantedFlags;
  std::vector<std::atomic<int>> makes;
  std::atomic<int> madeBlocks{0};
  int grants = 0;
  int stopAt = -1;
  int throwAt = -1;
  std::thread::id caller = std::this_thread::get_id();
};

void RunRecorded(Record& record) {
  RunGrantedBlocks(
      record.size, [&](int item) { return record.Grant(item); },
      [&](int first, int end, int thread) { record.Make(first, end, thread); });
}

TEST(GrantedBlocksTest, EveryItemGrantedInOrderAndMadeOnce) {
  for (const int items : {1, 5, 128, 300}) {
    for (const int perBlock : {1, 7, 128}) {
      for (const int ahead : {1, 3}) {
        for (const int threads : {1, 2, 4}) {
          SCOPED_TRACE(::testing::Message() << items << " items, " << perBlock << " per block, "
                                            << ahead << " ahead, " << threads << " threads");
          Record record({items, perBlock, ahead, threads});
          RunRecorded(record);
          EXPECT_EQ(record.grants, items);
          record.ExpectMadeExactly(items);
        }
      }
    }
  }
}

TEST(GrantedBlocksTest, RefusedGrantLeavesExactlyTheItemsBeforeIt) {
  for (const int stopAt : {0, 1, 6, 7, 50, 99}) {
    for (const int threads : {1, 2, 4}) {
      SCOPED_TRACE(::testing::Message() << "stop at " << stopAt << ", " << threads << " threads");
      Record record({100, 7, 2 * threads, threads});
      record.stopAt = stopAt;
      RunRecorded(record);
      EXPECT_EQ(record.grants, stopAt + 1);
      record.ExpectMadeExactly(stopAt);
    }
  }
}

TEST(GrantedBlocksTest, GrantThatThrowsReachesTheCallerAfterTheGrantedItemsAreMade) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    Record record({100, 7, 3, threads});
    record.throwAt = 45;
    EXPECT_THROW(RunRecorded(record), std::runtime_error);
    record.ExpectMadeExactly(45);
  }
}

TEST(GrantedBlocksTest, MakeThatThrowsReachesTheCaller) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    EXPECT_THROW(RunGrantedBlocks(
                     {100, 7, 3, threads}, [](int) { return true; },
                     [](int first, int, int) {
                       if (first == 21) throw std::bad_alloc();
                     }),
                 std::bad_alloc);
  }
}

}  // namespace
}  // namespace lustrowidy
