// Work in rows that the calling thread grants one by one, in order, and that every thread then
// makes in blocks: the shape of the fast fill, whose rows are written straight into the picture
// but must be asked for (progress step, stop request) in the order of the one-thread fill.
#pragma once

#include <functional>

namespace lustrowidy {

struct GrantedBlocksSize {
  int items = 0;          // items (rows) 0 .. items - 1
  int itemsPerBlock = 1;  // block b holds items b * itemsPerBlock .. up to the next block's
  int ahead = 1;          // at most this many blocks are granted and not yet made
  int threads = 1;        // threads that make blocks, the calling thread included
};

// grant(item) runs on the calling thread for each item in order; false ends the run at that
// item: it and every later one are never made. make(first, end, thread) makes items first ..
// end - 1, one whole block or, where the run ended, the block's granted part; it runs on any of
// the threads (`thread` numbers them from 0, the calling thread). Every granted item is made
// before the call returns, also when grant throws, whose exception is then rethrown; an
// exception from make stops the run wherever the threads are and is rethrown. The calling
// thread makes blocks itself whenever it has nothing to grant.
void RunGrantedBlocks(GrantedBlocksSize size, const std::function<bool(int item)>& grant,
                      const std::function<void(int first, int end, int thread)>& make);

}  // namespace lustrowidy
