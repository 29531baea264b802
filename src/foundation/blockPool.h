// gblockPool: memory for the objects a station makes by the ten thousand (its
// registers and their class parts), in equal blocks per 16-byte size class cut
// from 64 KiB slabs, so that making and freeing one costs a list link instead of a
// general allocation. Any thread may take or give back a block.
#pragma once

#include <cstddef>

namespace korval::gblockPool {

// A block of at least size bytes, aligned as new aligns; sizes above 512 bytes go
// to the general allocator.
void* allocate(std::size_t size);
// Gives back a block that allocate(size) gave, with the same size. It returns to
// its class's list, never to the system: the next station loaded, or the next
// remote copy of one, reuses it.
void release(void* block, std::size_t size) noexcept;

}  // namespace korval::gblockPool
