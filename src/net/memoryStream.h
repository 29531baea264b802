// fmemoryStream: an fbyteStream over bytes in memory, for records built or read
// whole, and for tests. Reading past the end is fsocketLost, like a closed peer.
#pragma once

#include <cstdint>
#include <vector>

#include "net/byteStream.h"

namespace korval {

class fmemoryStream final : public fbyteStream {
public:
    fmemoryStream() = default;
    explicit fmemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { lendUnread(0); }
    // A moved vector keeps its bytes where they were: the windows stay true.
    fmemoryStream(fmemoryStream&&) = default;
    fmemoryStream& operator=(fmemoryStream&&) = default;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t readPosition() const { return size_t(readAt_ - bytes_.data()); }
    size_t remaining() const { return size_t(readEnd_ - readAt_); }

private:
    // Writes append (the vector may move: the read window follows it); a read
    // reaches readMore only when it asks for more than remains.
    void writeMore(const void* buffer, uint32_t count) override;
    void readMore(void* buffer, uint32_t count) override;
    void lendUnread(size_t readPosition);

    std::vector<uint8_t> bytes_;
};

}  // namespace korval
