// The ICMP echo exchange as bytes: the 16-byte echo request, the Internet
// checksum, and what a received datagram says about that request (its echo
// reply, an error report quoting it, or nothing to do with it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace korval {

// What an echo request learnt about its host. ORDER PING RESULTS: the numbers
// 1, 0 and -1 are those the echo check has always answered.
enum class gpingResult : int32_t {
    answered = 1,      // the host sent the echo back
    noAnswer = 0,      // nothing in time, or a report that the request was dropped on its way
    unreachable = -1,  // the request could not be sent, or the network said the host cannot be reached
    cannotCheck = 2,   // this computer may not send echo requests (no ICMP socket allowed)
};

using gipv4Address = std::array<uint8_t, 4>;

inline constexpr size_t icmpEchoLength = 16;
using gechoRequest = std::array<uint8_t, icmpEchoLength>;

// RFC 1071: the ones' complement of the ones' complement sum of 16-bit words.
uint16_t internetChecksum(const uint8_t* bytes, size_t length);

// Type 8, code 0, checksum, identifier and sequence (high byte first), then the
// eight bytes "Squeek!" and its terminating zero.
gechoRequest makeEchoRequest(uint16_t identifier, uint16_t sequence);

// Where the ICMP part of a datagram starts: raw sockets deliver the IP header
// too; the unprivileged datagram sockets deliver the ICMP part alone and check the
// identifier themselves (they give every socket its own).
enum class gicmpFraming { withIpHeader, icmpOnly };

// The answer a datagram gives for request sent to address, or nothing when it is
// not about that request.
std::optional<gpingResult> echoAnswerOf(const gechoRequest& request, const gipv4Address& address,
                                        const uint8_t* datagram, size_t length, gicmpFraming framing);

}  // namespace korval
