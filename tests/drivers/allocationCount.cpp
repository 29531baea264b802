// The replaced operator new and delete behind allocationCount.
#include "allocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Replaces the global operator new and both forms of operator delete for the whole test program.
// new counts a block only while counting is set, which the allocationCount constructor sets after
// zeroing the count and its destructor clears; made reads the count.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    // A request for zero bytes asks malloc for one, so new still returns a distinct non-null
    // block; a failed malloc throws bad_alloc.
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace korval::test {

allocationCount::allocationCount() {
    // Zeroed before counting starts, so made counts only what happens during this object's life.
    allocations = 0;
    counting = true;
}

allocationCount::~allocationCount() { counting = false; }

int allocationCount::made() const { return allocations; }

}  // namespace korval::test
