// gpeerLink: messages written whole into memory, then queued.
#include "remote/peerLink.h"

namespace korval {

gpeerLink::gpeerLink(std::unique_ptr<fsocketStream> stream, size_t outputLimit)
    : stream_(std::move(stream)), outbox_(*stream_, outputLimit) {}

// Gives queued output up to lingerTime to drain. The outbox is then destroyed before the stream it
// writes to.
gpeerLink::~gpeerLink() { outbox_.drain(fsocketStream::clock::now() + lingerTime); }

gpostResult gpeerLink::send(const std::function<void(fbyteStream&)>& message) {
    fmemoryStream bytes;
    bytes.setProtocolVersion(version());
    // The whole message is built in memory at the peer's version, so the outbox posts it as one
    // unit.
    message(bytes);
    return outbox_.post(bytes.bytes());
}

}  // namespace korval
