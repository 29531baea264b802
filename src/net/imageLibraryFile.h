// gimageLibraryFile: an image library file held open for reads at any position,
// so that an image's pixel data is read only when the image is first drawn.
// Reads never move a shared file offset, so they need no seek in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korval {

class gimageLibraryFile {
public:
    gimageLibraryFile() = default;
    gimageLibraryFile(const gimageLibraryFile&) = delete;
    gimageLibraryFile& operator=(const gimageLibraryFile&) = delete;
    ~gimageLibraryFile() { close(); }

    // False with errno set when the file cannot be opened or is not a regular file.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // The file's length when it was opened.
    int64_t size() const { return size_; }

    // Exactly count bytes from position; false for a short or failed read.
    bool readAt(int64_t position, void* buffer, size_t count) const;

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

}  // namespace korval
