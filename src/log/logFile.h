// plogFile: the event log file itself: opened for reading and writing (created
// when absent) and held under an advisory lock while open, lines appended at its
// end, and trimmed to its newest part by moving that part to the start. Not
// thread-safe: plog serialises every call.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

enum class glogOpenOutcome {
    opened,
    failed,  // the file could not be opened or locked: error names the call
    inUse,   // another log holds it, in this process or another: holder says which
};

// The answer of opening a log file, for any front end to show.
struct glogOpening {
    glogOpenOutcome outcome = glogOpenOutcome::failed;
    std::string path;
    std::string error;
    pid_t holder = 0;  // the holding process; 0 when its lock did not tell
    explicit operator bool() const { return outcome == glogOpenOutcome::opened; }
};

class plogFile {
public:
    plogFile() = default;
    plogFile(const plogFile&) = delete;
    plogFile& operator=(const plogFile&) = delete;
    ~plogFile();

    // Opens and locks the file; a file another log holds is not opened. The lock
    // is on the open file itself, so it lasts, through trims, until close.
    glogOpening open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // Whether path names the file open here (under any name).
    bool holds(const std::string& path) const;
    void swap(plogFile& other) noexcept;

    // Write errors are remembered in lastError() and otherwise not reported per line.
    void append(std::string_view bytes);
    // Keeps at most the newest keep bytes, starting just after a line feed.
    void trimToNewest(uint64_t keep);

    uint64_t length() const { return length_; }
    const std::string& path() const { return path_; }
    const std::string& lastError() const { return lastError_; }

private:
    glogOpening claim(const std::string& path);
    void fail(const char* call);
    uint64_t nextLineStart(uint64_t from);
    void moveToStart(uint64_t from);
    uint64_t copyInKernel(uint64_t from);

    int fd_ = -1;
    uint64_t length_ = 0;
    std::string path_;
    std::string lastError_;
};

}  // namespace korval
