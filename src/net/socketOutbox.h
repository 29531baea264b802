// fsocketOutbox: the bounded queue of whole messages waiting to be sent to one
// peer, and the writer thread that sends them, so that no thread that pushes to a
// peer (the processing queue, the event log's writers, other connections) ever
// waits for that peer to read.
//
// Design: any thread posts; each post is one whole message appended under the
// outbox's lock (the connection's write lock), so messages never interleave. The
// writer thread takes everything queued, sends it without the lock, and repeats.
// A peer that does not read lets the queue grow: a post that would take it past
// the limit is refused and the outbox closes (the stream is shut down, which ends
// the connection's reader too); so does a send that fails or makes no progress
// within the stream's send time-out. Messages are sent in posting order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "net/socketStream.h"

namespace korval {

enum class gpostResult { queued, closed };

class fsocketOutbox {
public:
    // The stream must outlive the outbox. limit: the bytes that may wait.
    fsocketOutbox(fsocketStream& stream, size_t limit);
    ~fsocketOutbox();  // closes and joins the writer; what is left is dropped
    fsocketOutbox(const fsocketOutbox&) = delete;
    fsocketOutbox& operator=(const fsocketOutbox&) = delete;

    // Queues message whole; closed when the outbox is closed or the message would
    // pass the limit (which closes it).
    gpostResult post(std::span<const uint8_t> message);
    // Raises the limit by extra for the rest of the connection: the station's
    // state transfer is queued whole, however big the station is.
    void allow(size_t extra);
    // Waits until everything queued has been sent, or the outbox closed, or the
    // deadline passed; true when everything went.
    bool drain(fsocketStream::clock::time_point deadline);
    // Stops sending and shuts the stream down (a reader blocked on it wakes).
    void close();
    bool isClosed() const;

private:
    void send();

    fsocketStream& stream_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint8_t> queued_;
    size_t sending_ = 0;  // bytes taken by the writer and not yet sent
    size_t limit_;
    bool closed_ = false;
    std::thread writer_;  // last: it runs on the members above
};

}  // namespace korval
