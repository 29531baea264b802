// plogFile on a file descriptor: positioned writes at the tracked length, and the
// trim that moves the newest part of the file to its start in 64 KiB blocks.
#include "log/logFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace korval {

namespace {

constexpr size_t moveBlock = 65536;

}  // namespace

plogFile::~plogFile() { close(); }

bool plogFile::open(const std::string& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        fail("open");
        return false;
    }
    struct stat status {};
    if (fstat(fd_, &status) != 0) {
        fail("fstat");
        close();
        return false;
    }
    length_ = static_cast<uint64_t>(status.st_size);
    path_ = path;
    return true;
}

void plogFile::close() {
    if (fd_ >= 0 && ::close(fd_) != 0) fail("close");
    fd_ = -1;
    length_ = 0;
}

void plogFile::swap(plogFile& other) noexcept {
    std::swap(fd_, other.fd_);
    std::swap(length_, other.length_);
    std::swap(path_, other.path_);
    std::swap(lastError_, other.lastError_);
}

void plogFile::fail(const char* call) { lastError_ = std::string(call) + ": " + std::strerror(errno); }

void plogFile::append(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        ssize_t done = pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(length_));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return fail("pwrite");
        length_ += static_cast<uint64_t>(done);
        bytes.remove_prefix(static_cast<size_t>(done));
    }
}

void plogFile::trimToNewest(uint64_t keep) {
    if (fd_ < 0 || length_ <= keep) return;
    moveToStart(nextLineStart(length_ - keep));
}

// Just after the first line feed at or after from; the length when there is none.
uint64_t plogFile::nextLineStart(uint64_t from) {
    std::vector<char> block(moveBlock);
    for (uint64_t at = from; at < length_;) {
        ssize_t got = pread(fd_, block.data(), block.size(), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (const void* feed = std::memchr(block.data(), '\n', static_cast<size_t>(got))) {
            return at + static_cast<uint64_t>(static_cast<const char*>(feed) - block.data()) + 1;
        }
        at += static_cast<uint64_t>(got);
    }
    return length_;
}

void plogFile::moveToStart(uint64_t from) {
    uint64_t moved = copyInKernel(from);
    std::vector<char> block(moveBlock);
    while (from + moved < length_) {
        ssize_t got = pread(fd_, block.data(), block.size(), static_cast<off_t>(from + moved));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size_t written = 0;
        while (written < static_cast<size_t>(got)) {
            ssize_t done = pwrite(fd_, block.data() + written, static_cast<size_t>(got) - written,
                                  static_cast<off_t>(moved + written));
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) return fail("pwrite");
            written += static_cast<size_t>(done);
        }
        moved += static_cast<uint64_t>(got);
    }
    if (ftruncate(fd_, static_cast<off_t>(moved)) != 0) return fail("ftruncate");
    length_ = moved;
}

// The kernel copies the kept part without bringing it to user space, in 64 KiB
// blocks, when the source and the destination do not overlap (the kept part is at
// most half the file, so they do not when the file was over its limit). Returns
// how much it moved; the block loop does the rest, or all where the file system
// cannot copy within a file.
uint64_t plogFile::copyInKernel(uint64_t from) {
    uint64_t moved = 0;
    if (length_ - from > from) return 0;
    while (from + moved < length_) {
        loff_t source = static_cast<loff_t>(from + moved), target = static_cast<loff_t>(moved);
        ssize_t done = copy_file_range(fd_, &source, fd_, &target, std::min<uint64_t>(moveBlock, length_ - from - moved), 0);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) break;
        moved += static_cast<uint64_t>(done);
    }
    return moved;
}

}  // namespace korval
