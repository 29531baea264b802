// The datagram of station discovery: a remote computer's probe and a station
// computer's answer are the same 22 characters, sent without a terminator to and
// from the port the station listens on.
#pragma once

#include <cstdint>
#include <cstring>

namespace korval {

inline constexpr char discoveryText[] = "Just say \"NO\" to Zorb!";
inline constexpr uint32_t discoveryLength = sizeof discoveryText - 1;
static_assert(discoveryLength == 22);

// Read as a zero-terminated text: 22 bytes with a zero inside are not the probe.
inline bool isDiscoveryDatagram(const char (&datagram)[discoveryLength]) {
    return std::memcmp(datagram, discoveryText, discoveryLength) == 0;
}

}  // namespace korval
