// gblockPool: one free list per size class, each behind its own light mutex.
// Under AddressSanitizer a free block is poisoned past its link, so that a use
// after free is still caught as with the general allocator.
#include "foundation/blockPool.h"

#include <sanitizer/asan_interface.h>

#include <mutex>
#include <new>

#include "foundation/glightMutex.h"

namespace korval::gblockPool {

namespace {

constexpr std::size_t granule = 16;
constexpr std::size_t largest = 512;
constexpr std::size_t slabSize = 64 * 1024;

struct freeBlock {
    freeBlock* next;
};

struct sizeClass {
    glightMutex lock;
    freeBlock* free = nullptr;  // under lock
};

// Never destroyed: objects made from it may outlive the program's static objects.
sizeClass* classes() {
    static sizeClass* const all = new sizeClass[largest / granule];
    return all;
}

std::size_t classIndex(std::size_t size) { return size == 0 ? 0 : (size - 1) / granule; }

void push(sizeClass& into, void* block, std::size_t blockSize) {
    auto* freed = static_cast<freeBlock*>(block);
    freed->next = into.free;
    into.free = freed;
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(freeBlock), blockSize - sizeof(freeBlock));
}

}  // namespace

void* allocate(std::size_t size) {
    if (size > largest) return ::operator new(size);
    const std::size_t index = classIndex(size);
    const std::size_t blockSize = (index + 1) * granule;
    sizeClass& from = classes()[index];
    std::lock_guard lock(from.lock);
    if (!from.free) {
        // A slab stays reachable through its blocks, in use or on the list.
        auto* slab = static_cast<char*>(::operator new(slabSize));
        for (std::size_t at = slabSize / blockSize * blockSize; at > 0; at -= blockSize) {
            push(from, slab + at - blockSize, blockSize);
        }
    }
    freeBlock* taken = from.free;
    ASAN_UNPOISON_MEMORY_REGION(taken, blockSize);
    from.free = taken->next;
    return taken;
}

void release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > largest) return ::operator delete(block);
    const std::size_t index = classIndex(size);
    sizeClass& into = classes()[index];
    std::lock_guard lock(into.lock);
    push(into, block, (index + 1) * granule);
}

}  // namespace korval::gblockPool
