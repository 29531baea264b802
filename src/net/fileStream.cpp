// ffileStream: whole reads and writes on a file descriptor, retried on EINTR.
#include "net/fileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korval {

ffileStream::~ffileStream() { close(); }

// Any file still open is closed first. In write mode a new file gets mode 0644, less the umask.
bool ffileStream::open(const std::string& path, access mode) {
    close();
    int flags = mode == access::read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

void ffileStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// The base window pointers stay null, so every write and read of one byte or more comes here.
void ffileStream::writeMore(const void* buffer, uint32_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    // The loop runs until all bytes are done, because write may take only part of them.
    while (count > 0) {
        if (fd_ < 0) throw fsocketLost;
        ssize_t done = ::write(fd_, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        // A write that takes 0 bytes also counts as lost, so the loop cannot spin.
        if (done <= 0) throw fsocketLost;
        bytes += done;
        count -= static_cast<uint32_t>(done);
    }
}

void ffileStream::readMore(void* buffer, uint32_t count) {
    auto* bytes = static_cast<char*>(buffer);
    while (count > 0) {
        if (fd_ < 0) throw fsocketLost;
        ssize_t done = ::read(fd_, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) throw fsocketLost;  // end of file before the record's end
        bytes += done;
        count -= static_cast<uint32_t>(done);
    }
}

}  // namespace korval
