// gimageLibraryFile: positioned reads on a file descriptor, retried on EINTR.
#include "net/imageLibraryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korval {

bool gimageLibraryFile::open(const std::string& path) {
    // Closing first means a failed open leaves the object closed rather than still holding the
    // earlier file.
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    int error = 0;
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        error = EINVAL;
    }
    if (error) {
        ::close(fd);
        // errno is restored after ::close, which may change it, so the caller sees why the file
        // was refused: EISDIR for a directory, EINVAL for a pipe, device or other non-regular
        // file.
        errno = error;
        return false;
    }
    fd_ = fd;
    size_ = status.st_size;
    return true;
}

void gimageLibraryFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool gimageLibraryFile::readAt(int64_t position, void* buffer, size_t count) const {
    auto* bytes = static_cast<char*>(buffer);
    if (fd_ < 0 || position < 0) return false;
    while (count > 0) {
        ssize_t done = ::pread(fd_, bytes, count, position);
        if (done < 0 && errno == EINTR) continue;
        // A zero return is end of file before count bytes came, so a file shorter than asked
        // answers false; only an interrupted call is retried.
        if (done <= 0) return false;
        bytes += done;
        position += done;
        count -= size_t(done);
    }
    return true;
}

}  // namespace korval
