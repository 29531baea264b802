// fmemoryStream: appending writes, bounded reads.
#include "net/memoryStream.h"

namespace korval {

void fmemoryStream::lendUnread(size_t readPosition) {
    readAt_ = bytes_.data() + readPosition;
    readEnd_ = bytes_.data() + bytes_.size();
}

void fmemoryStream::writeMore(const void* buffer, uint32_t count) {
    // The read offset is saved before insert, which may reallocate; lendUnread rebuilds the window
    // from it over the new storage.
    const size_t position = readPosition();
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    lendUnread(position);
}

void fmemoryStream::readMore(void*, uint32_t) { throw fsocketLost; }

}  // namespace korval
