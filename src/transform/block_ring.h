// Work in numbered blocks, made ahead on every thread into a ring of buffers and committed in
// order on the calling thread: the shape of the fast pass and the fast fill, whose results must
// reach the pictures and the observer exactly in the order of the one-thread versions.
#pragma once

#include <functional>

namespace lustrowidy {

struct BlockRingSize {
  int blocks = 0;   // blocks 0 .. blocks - 1
  int slots = 1;    // buffers: at most this many blocks are made and not yet committed
  int threads = 1;  // threads that make blocks, the calling thread included
};

// make(block, slot, thread) fills buffer `slot` with block `block`; it runs on any of the
// threads (`thread` numbers them from 0, the calling thread), at most once for each block.
// commit(block, slot) runs on the calling thread in block order, each block once it is made;
// it returns false to end the run there (later blocks are never committed). The calling thread
// makes blocks itself whenever the next one to commit is not ready.
//
// An exception from make on any thread, or from commit, ends the run: no block is committed
// after it, the other threads leave once their current block is made, and the first exception
// is rethrown on the calling thread. The buffers are the caller's, sized before the call, so
// that nothing needs to allocate on the other threads.
void RunBlockRing(BlockRingSize size,
                  const std::function<void(int block, int slot, int thread)>& make,
                  const std::function<bool(int block, int slot)>& commit);

}  // namespace lustrowidy
