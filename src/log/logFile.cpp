// plogFile on a file descriptor: the lock that keeps other logs out, positioned
// writes at the tracked length, and the trim that moves the newest part of the
// file to its start in 64 KiB blocks.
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

// The lock record: a write lock (open file description lock) on a byte range far
// past the end of any log, starting at recordStart, whose length is the holder's
// process id plus one. Every record overlaps every other at recordStart, so one
// open file at a time holds one. Such locks report no process id of their own
// (l_pid is -1), and process-owned locks would neither keep out a second log of
// the same process nor survive that process closing any other descriptor of the
// file; the length carries the holder instead, and goes with its lock when the
// holder closes the file or dies, so it is never stale.
constexpr off_t recordStart = off_t{1} << 62;
// Claims retried when the holder let go between the refused lock and the question.
constexpr int claimAttempts = 3;

struct flock lockRecord(off_t length) {
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    record.l_start = recordStart;
    record.l_len = length;
    return record;
}

// The record's holder; a process-owned lock of another program names its own.
pid_t holderOf(const struct flock& lock) {
    if (lock.l_pid > 0) return lock.l_pid;
    if (lock.l_start == recordStart && lock.l_len > 1) return static_cast<pid_t>(lock.l_len - 1);
    return 0;
}

std::string callError(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

glogOpening failedOpening(const std::string& path, const char* call) {
    return {glogOpenOutcome::failed, path, callError(call), 0};
}

}  // namespace

plogFile::~plogFile() { close(); }

glogOpening plogFile::open(const std::string& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return failedOpening(path, "open");
    glogOpening opening = claim(path);
    struct stat status {};
    if (opening && fstat(fd_, &status) != 0) opening = failedOpening(path, "fstat");
    if (!opening) {
        close();
        return opening;
    }
    // Measured once the file is ours: no other log moves its end from here on, so
    // the tracked length stays the file's end.
    length_ = static_cast<uint64_t>(status.st_size);
    path_ = path;
    return opening;
}

glogOpening plogFile::claim(const std::string& path) {
    for (int attempt = 0; attempt < claimAttempts; ++attempt) {
        struct flock record = lockRecord(static_cast<off_t>(getpid()) + 1);
        if (fcntl(fd_, F_OFD_SETLK, &record) == 0) return {glogOpenOutcome::opened, path, "", 0};
        if (errno != EAGAIN && errno != EACCES) return failedOpening(path, "fcntl");
        struct flock inTheWay = lockRecord(1);
        if (fcntl(fd_, F_OFD_GETLK, &inTheWay) != 0) return failedOpening(path, "fcntl");
        if (inTheWay.l_type != F_UNLCK) return {glogOpenOutcome::inUse, path, "", holderOf(inTheWay)};
    }
    return {glogOpenOutcome::inUse, path, "", 0};
}

void plogFile::close() {
    if (fd_ >= 0 && ::close(fd_) != 0) fail("close");
    fd_ = -1;
    length_ = 0;
}

bool plogFile::holds(const std::string& path) const {
    struct stat mine {}, named {};
    return fd_ >= 0 && fstat(fd_, &mine) == 0 && stat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
           mine.st_ino == named.st_ino;
}

void plogFile::swap(plogFile& other) noexcept {
    std::swap(fd_, other.fd_);
    std::swap(length_, other.length_);
    std::swap(path_, other.path_);
    std::swap(lastError_, other.lastError_);
}

void plogFile::fail(const char* call) { lastError_ = callError(call); }

// At the tracked length rather than with O_APPEND: the lock keeps every other log
// out, and the trim's own positioned writes must land where they are aimed, which
// O_APPEND would not let them (Linux appends every pwrite to such a file).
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
