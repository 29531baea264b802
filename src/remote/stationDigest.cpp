// The station digest of a station file.
#include "remote/stationDigest.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace korval {

namespace {

// 100-nanosecond intervals since 1601-01-01, the form the block was defined with.
uint64_t fileTime(const timespec& time) {
    // Unix second 0 gives 11644473600 × 10^7 = 116444736000000000; nanoseconds are divided by 100,
    // so anything finer than 100 ns is dropped.
    constexpr uint64_t secondsFrom1601To1970 = 11644473600ull;
    return (uint64_t(time.tv_sec) + secondsFrom1601To1970) * 10000000ull + uint64_t(time.tv_nsec) / 100;
}

// Writes the least significant byte first; with bytes = 4, only the low 32 bits of value are kept.
void putLittleEndian(uint8_t* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

gsha1Digest stationDigest(const std::string& path) {
    // The block starts zero-filled, so a failed stat leaves bytes 0–19 as zeros and a short path
    // leaves zeros at the tail.
    std::array<uint8_t, 280> block{};
    std::error_code fault;
    // The error_code overload does not throw; on failure `full` may be empty.
    const std::string full = std::filesystem::absolute(path, fault).string();
    struct stat status{};
    if (::stat(full.c_str(), &status) == 0) {
        putLittleEndian(&block[0], fileTime(status.st_ctim), 8);
        putLittleEndian(&block[8], fileTime(status.st_mtim), 8);
        putLittleEndian(&block[16], uint64_t(status.st_size), 4);
    }
    // 20 header bytes plus at most 260 path bytes fill the 280 exactly; longer paths are truncated
    // to their first 260 bytes.
    std::copy_n(full.begin(), std::min<size_t>(full.size(), 260), block.begin() + 20);
    return sha1({block});
}

}  // namespace korval
