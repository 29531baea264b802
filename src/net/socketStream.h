// fsocketStream: the fbyteStream over a connected TCP socket, and connectSocket,
// which opens one to a station. Reads wait at most until the stream's read
// deadline (none: until bytes come or the peer goes), through a buffer of what
// was received; writes wait at most the send time-out, so that a peer that does
// not read cannot hold its writer for ever.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "net/byteStream.h"
#include "net/socketAddress.h"

namespace korval {

class fsocketStream final : public fbyteStream {
public:
    using clock = std::chrono::steady_clock;

    explicit fsocketStream(int descriptor);  // takes the descriptor
    ~fsocketStream() override;               // closes it
    fsocketStream(const fsocketStream&) = delete;
    fsocketStream& operator=(const fsocketStream&) = delete;

    // Until then reads give up; none: they wait as long as the peer is there.
    void setReadDeadline(std::optional<clock::time_point> deadline) { readDeadline_ = deadline; }
    void setSendTimeout(std::chrono::milliseconds timeout) { sendTimeout_ = timeout; }
    // Wakes a reader or writer blocked on this stream from another thread: both
    // directions end and the next read or write is fsocketLost. The descriptor
    // stays open until the stream is destroyed.
    void shutdown();

    gsocketAddress peer() const;

private:
    // Reads: exactly count bytes. The peer closing (a read of 0 bytes) is
    // fsocketLost, a passed deadline fsocketTimedOut, a socket error its
    // translation. Writes are unbuffered: every byte, or fsocketLost (a failed
    // send, or none of the bytes went within the send time-out).
    void readMore(void* buffer, uint32_t count) override;
    void writeMore(const void* buffer, uint32_t count) override;
    // Waits for events until the deadline; false when it passed.
    bool waitFor(short events, std::optional<clock::time_point> deadline) const;

    const int descriptor_;
    // What one recv received, lent as the read window: one recv serves many small
    // fields. Only the reading thread touches it.
    std::vector<uint8_t> received_;
    std::optional<clock::time_point> readDeadline_;
    std::chrono::milliseconds sendTimeout_{10000};
};

// Connects to address within timeout. A peer refusing, not answering within
// timeout or unreachable is fsocketConnectFailed; other faults their translation.
std::unique_ptr<fsocketStream> connectSocket(const gsocketAddress& address, std::chrono::milliseconds timeout);

}  // namespace korval
