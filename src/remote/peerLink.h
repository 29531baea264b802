// gpeerLink: one accepted peer's socket and its outbox, shared by the connection
// that reads from it and by whatever answers that peer later (a remote request's
// task may end after its connection did): the last holder closes the socket.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "net/memoryStream.h"
#include "net/socketOutbox.h"
#include "net/socketStream.h"

namespace korval {

class gpeerLink {
public:
    gpeerLink(std::unique_ptr<fsocketStream> stream, size_t outputLimit);
    // The last holder lets what is queued go out (for at most lingerTime), then
    // closes: a remote request's last reply is written after its reader ended.
    ~gpeerLink();
    static constexpr std::chrono::seconds lingerTime{2};

    fsocketStream& stream() { return *stream_; }
    fsocketOutbox& outbox() { return outbox_; }

    // Writes one whole message at the version both sides share and queues it;
    // closed when the peer is gone or was dropped for not reading.
    gpostResult send(const std::function<void(fbyteStream&)>& message);
    // The version messages to this peer are written at (set once the handshake read it).
    void setVersion(uint32_t version) { version_.store(version); }
    uint32_t version() const { return version_.load(); }

private:
    std::unique_ptr<fsocketStream> stream_;
    fsocketOutbox outbox_;  // after the stream it writes to
    std::atomic<uint32_t> version_{0};
};

}  // namespace korval
