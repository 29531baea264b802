// fmemoryStream: appending writes, bounded reads.
#include "net/memoryStream.h"

#include <cstring>

namespace korval {

void fmemoryStream::write(const void* buffer, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void fmemoryStream::read(void* buffer, uint32_t count) {
    if (count > remaining()) throw fsocketLost;
    if (count) std::memcpy(buffer, bytes_.data() + readPosition_, count);
    readPosition_ += count;
}

}  // namespace korval
