// foutboxStream: an fbyteStream that queues what is written on a peer's outbox in
// chunks as it is written, so that a long record (the state transfer) is on its
// way, and read by the peer, while the rest of it is still being written.
// Each chunk raises the outbox's limit by its size: such a record is queued whole,
// however big. Only for a record that no other thread posts into the middle of:
// the outbox takes chunks as whole messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/byteStream.h"

namespace korval {

class fsocketOutbox;

class foutboxStream final : public fbyteStream {
public:
    explicit foutboxStream(fsocketOutbox& outbox);
    ~foutboxStream() override;  // queues the rest
    foutboxStream(const foutboxStream&) = delete;
    foutboxStream& operator=(const foutboxStream&) = delete;

    // Queues what is written and not yet queued.
    void flush();

private:
    // The write window is the rest of the chunk; writeMore fills it, queues it and
    // goes on in a fresh one. Nothing is read from an outbox: fsocketBadData.
    void writeMore(const void* buffer, uint32_t count) override;
    void readMore(void* buffer, uint32_t count) override;

    fsocketOutbox& outbox_;
    std::unique_ptr<uint8_t[]> chunk_;
};

}  // namespace korval
