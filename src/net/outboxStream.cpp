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
    : outbox_(outbox), chunk_(std::make_unique_for_overwrite<uint8_t[]>(chunkSize)) {}

foutboxStream::~foutboxStream() { flush(); }

void foutboxStream::write(const void* buffer, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        if (used_ == chunkSize) flush();
        const size_t taken = std::min<size_t>(count, chunkSize - used_);
        std::memcpy(chunk_.get() + used_, bytes, taken);
        used_ += taken;
        bytes += taken;
        count -= uint32_t(taken);
    }
}

void foutboxStream::read(void*, uint32_t) { throw fsocketBadData; }

void foutboxStream::flush() {
    if (used_ == 0) return;
    outbox_.allow(used_);
    outbox_.post({chunk_.get(), used_});
    used_ = 0;
}

}  // namespace korval
