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
    explicit fmemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    void write(const void* buffer, uint32_t count) override;
    void read(void* buffer, uint32_t count) override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t readPosition() const { return readPosition_; }
    size_t remaining() const { return bytes_.size() - readPosition_; }

private:
    std::vector<uint8_t> bytes_;
    size_t readPosition_ = 0;
};

}  // namespace korval
