// foutboxStream: chunks gathered in memory, each queued once full.
#include "net/outboxStream.h"

#include <algorithm>
#include <cstring>

#include "net/socketOutbox.h"

namespace korval {

namespace {

// Large enough that queueing costs nothing per field, small enough that the peer
// starts reading soon.
constexpr size_t chunkSize = 64 * 1024;

}  // namespace

foutboxStream::foutboxStream(fsocketOutbox& outbox)
    : outbox_(outbox), chunk_(std::make_unique_for_overwrite<uint8_t[]>(chunkSize)) {
    writeAt_ = chunk_.get();
    writeEnd_ = chunk_.get() + chunkSize;
}

foutboxStream::~foutboxStream() { flush(); }

void foutboxStream::writeMore(const void* buffer, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        if (writeAt_ == writeEnd_) flush();
        const size_t taken = std::min<size_t>(count, size_t(writeEnd_ - writeAt_));
        std::memcpy(writeAt_, bytes, taken);
        writeAt_ += taken;
        bytes += taken;
        count -= uint32_t(taken);
    }
}

void foutboxStream::readMore(void*, uint32_t) { throw fsocketBadData; }

void foutboxStream::flush() {
    const size_t used = size_t(writeAt_ - chunk_.get());
    if (used == 0) return;
    outbox_.allow(used);
    outbox_.post({chunk_.get(), used});
    writeAt_ = chunk_.get();
}

}  // namespace korval
