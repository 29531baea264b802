// replaceFile on POSIX: mkstemp, write, fsync, rename, fsync of the folder.
#include "platform/replaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korval {

namespace {

// The message is built from errno, so this must run straight after the failing call, before
// anything else can change errno.
std::string fault(const char* call, const std::filesystem::path& path) {
    return std::string(call) + " " + path.string() + ": " + std::strerror(errno);
}

// A write may take only part of the bytes: each pass drops what was written, so 10000 bytes
// written 4096 at a time leave 5904, then 1808. An interrupted write is retried.
std::optional<std::string> writeAll(int descriptor, const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return fault("write", path);
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    if (fsync(descriptor) != 0) return fault("fsync", path);
    return std::nullopt;
}

// Without it the rename may be lost in a crash although the call returned.
std::optional<std::string> syncFolder(const std::filesystem::path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return fault("open", folder);
    std::optional<std::string> failed;
    // The message is taken before close, which could change errno.
    if (fsync(descriptor) != 0) failed = fault("fsync", folder);
    close(descriptor);
    return failed;
}

}  // namespace

std::optional<std::string> replaceFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    // mkostemp replaces the six X in place, so afterwards aside holds the real name used for
    // close, rename and unlink.
    std::string aside = file.string() + ".XXXXXX";
    const int descriptor = mkostemp(aside.data(), O_CLOEXEC);
    if (descriptor < 0) return fault("mkostemp", aside);
    std::optional<std::string> failed = writeAll(descriptor, aside, bytes);
    // Only the first failure is reported, and the aside file is removed on any failure, a failed
    // rename included.
    if (close(descriptor) != 0 && !failed) failed = fault("close", aside);
    if (!failed && std::rename(aside.c_str(), file.c_str()) != 0) failed = fault("rename", file);
    if (failed) {
        unlink(aside.c_str());
        return failed;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    return syncFolder(folder);
}

}  // namespace korval
