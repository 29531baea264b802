// gblockPool: blocks distinct and aligned while held, reused once given back, and
// shared safely between threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "foundation/blockPool.h"

namespace korval {
namespace {

// Each size is taken 5000 times and every block is held until the end, so a block handed out twice
// would collapse in the set. memset over the full size checks that the whole block is writable.
// Each block goes back with the size it was taken with.
TEST(blockPool, heldBlocksAreDistinctAlignedAndWritableWhateverTheirSize) {
    const std::size_t sizes[] = {1, 16, 17, 216, 280, 512, 513, 4096};
    for (const std::size_t size : sizes) {
        std::vector<void*> held;
        std::set<void*> distinct;
        for (int i = 0; i < 5000; ++i) {  // more than one slab of the small classes
            void* block = gblockPool::allocate(size);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
            std::memset(block, 0xA5, size);
            held.push_back(block);
            distinct.insert(block);
        }
        EXPECT_EQ(distinct.size(), held.size()) << size;
        for (void* block : held) gblockPool::release(block, size);
    }
}

// 200 and 193 bytes share one class, so the block just released is the one handed out next, even
// for a different requested size.
TEST(blockPool, aBlockGivenBackIsTheNextTakenOfItsClass) {
    void* first = gblockPool::allocate(200);
    gblockPool::release(first, 200);
    void* again = gblockPool::allocate(193);  // the same 208-byte class
    EXPECT_EQ(again, first);
    gblockPool::release(again, 193);
}

// Four threads each take 50 blocks per round and fill them with their own number. Then they read
// the last byte back before releasing the blocks, so a block handed to two threads at once would
// show another thread's number.
TEST(blockPool, threadsTakeAndGiveBackBlocksOfOneClassTogether) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::vector<void*> held;
            for (int round = 0; round < 200; ++round) {
                for (int i = 0; i < 50; ++i) {
                    held.push_back(gblockPool::allocate(280));
                    std::memset(held.back(), t, 280);
                }
                for (void* block : held) {
                    EXPECT_EQ(static_cast<unsigned char*>(block)[279], t);
                    gblockPool::release(block, 280);
                }
                held.clear();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace korval
