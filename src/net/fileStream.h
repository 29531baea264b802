// ffileStream: an fbyteStream over a file, for the station cache and other records
// kept on disk. A short read or a failed write is fsocketLost; a failed open is
// reported by open() itself.
#pragma once

#include <cstdint>
#include <string>

#include "net/byteStream.h"

namespace korval {

class ffileStream final : public fbyteStream {
public:
    enum class access { read, write };  // write creates or truncates

    ffileStream() = default;
    ffileStream(const ffileStream&) = delete;
    ffileStream& operator=(const ffileStream&) = delete;
    ~ffileStream() override;

    // False with errno set when the file cannot be opened.
    bool open(const std::string& path, access mode);
    void close();

private:
    // Unbuffered: every read and write is the file's.
    void writeMore(const void* buffer, uint32_t count) override;
    void readMore(void* buffer, uint32_t count) override;

    int fd_ = -1;
};

}  // namespace korval
