// plogFile: the event log file itself: opened for reading and writing (created
// when absent), lines appended at its end, and trimmed to its newest part by
// moving that part to the start. Not locked: plog serialises every call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

class plogFile {
public:
    plogFile() = default;
    plogFile(const plogFile&) = delete;
    plogFile& operator=(const plogFile&) = delete;
    ~plogFile();

    // False, with lastError() naming the call, when the file cannot be opened.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    void swap(plogFile& other) noexcept;

    // Write errors are remembered in lastError() and otherwise not reported per line.
    void append(std::string_view bytes);
    // Keeps at most the newest keep bytes, starting just after a line feed.
    void trimToNewest(uint64_t keep);

    uint64_t length() const { return length_; }
    const std::string& path() const { return path_; }
    const std::string& lastError() const { return lastError_; }

private:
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
