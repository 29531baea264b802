// Where a TCP peer is: an IPv4 address and a port, read from "HOST[:PORT]" or
// "ADDR:PORT" texts given on a command line or in a setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korval {

// The one port of the remote station protocol and of station discovery.
inline constexpr uint16_t stationPort = 8700;

struct gsocketAddress {
    uint32_t ipv4 = 0;  // host byte order; 0 is any local address
    uint16_t port = stationPort;

    std::string text() const;  // "a.b.c.d:port"
    bool operator==(const gsocketAddress&) const = default;
};

// "HOST" or "HOST:PORT" (a port from 0 to 65535); HOST is a dotted address or a
// name looked up through the resolver (IPv4 only). Nothing when malformed or
// when the name is unknown.
std::optional<gsocketAddress> resolveAddress(std::string_view text, uint16_t defaultPort = stationPort);

}  // namespace korval
