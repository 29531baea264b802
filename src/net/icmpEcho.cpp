// The echo request's bytes and the reading of received ICMP datagrams.
#include "net/icmpEcho.h"

#include <algorithm>
#include <cstring>

namespace korval {

namespace {

// This is the protocol number that byte 9 of an IP header carries for ICMP.
constexpr uint8_t icmpProtocol = 1;
constexpr uint8_t echoReply = 0;
constexpr uint8_t echoRequest = 8;
constexpr size_t icmpHeaderLength = 8;
constexpr size_t minimumIpHeader = 20;
// Seven characters and the terminator fill the 8 bytes of echo data.
constexpr char echoData[8] = "Squeek!";

// The length of the IP header at bytes, when it is a whole ICMP one.
std::optional<size_t> icmpIpHeader(const uint8_t* bytes, size_t length) {
    if (length < minimumIpHeader || bytes[9] != icmpProtocol) return std::nullopt;
    // The low nibble of byte 0 counts 32-bit words: 0x45 gives 20 bytes.
    const size_t headerLength = (bytes[0] & 0x0F) * 4u;
    // A header shorter than 20 bytes, or longer than the bytes received, is rejected.
    if (headerLength < minimumIpHeader || headerLength > length) return std::nullopt;
    return headerLength;
}

bool isEchoReplyTo(const gechoRequest& request, const uint8_t* icmp, size_t length, gicmpFraming framing) {
    if (length != icmpEchoLength || icmp[0] != echoReply) return false;
    // Under icmpOnly framing the identifier bytes are not compared. The sequence and the 8 data
    // bytes must always match the request.
    const bool sameIdentifier = framing == gicmpFraming::icmpOnly || std::memcmp(icmp + 4, &request[4], 2) == 0;
    return sameIdentifier && std::memcmp(icmp + 6, &request[6], 2) == 0 &&
           std::memcmp(icmp + icmpHeaderLength, &request[icmpHeaderLength], 8) == 0;
}

// An error report quotes the IP header of the dropped datagram and at least the
// first eight bytes of what it carried.
std::optional<gpingResult> reportAbout(const gechoRequest& request, const gipv4Address& address, const uint8_t* icmp,
                                       size_t length) {
    gpingResult result;
    switch (icmp[0]) {
        // ICMP types 3 (destination unreachable), 5 (redirect) and 12 (parameter problem) count as
        // unreachable; 4 (source quench) and 11 (time exceeded) count as no answer.
        case 3:
        case 5:
        case 12: result = gpingResult::unreachable; break;
        case 4:
        case 11: result = gpingResult::noAnswer; break;
        default: return std::nullopt;
    }
    const uint8_t* quoted = icmp + icmpHeaderLength;
    const size_t quotedLength = length - icmpHeaderLength;
    std::optional<size_t> headerLength = icmpIpHeader(quoted, quotedLength);
    // The quoted datagram must hold its whole IP header and the 8 ICMP header bytes after it.
    if (!headerLength || quotedLength < *headerLength + icmpHeaderLength) return std::nullopt;
    // Bytes 16 to 19 of the quoted IP header are its destination, which must be the address that
    // was pinged.
    if (!std::equal(address.begin(), address.end(), quoted + 16)) return std::nullopt;
    // The quoted type, code, checksum, identifier and sequence must equal the request's, so the
    // report is about this probe.
    if (std::memcmp(quoted + *headerLength, request.data(), icmpHeaderLength) != 0) return std::nullopt;
    return result;
}

}  // namespace

// This adds the big-endian 16-bit words and pads an odd last byte with a zero low byte. Carries
// are folded back in, and the result is complemented. For bytes 08 00 00 00 the sum is 0x0800 and
// the result 0xF7FF.
uint16_t internetChecksum(const uint8_t* bytes, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (length % 2) sum += static_cast<uint32_t>(bytes[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

gechoRequest makeEchoRequest(uint16_t identifier, uint16_t sequence) {
    gechoRequest request{echoRequest, 0, 0, 0, static_cast<uint8_t>(identifier >> 8), static_cast<uint8_t>(identifier),
                         static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence)};
    std::memcpy(&request[icmpHeaderLength], echoData, sizeof echoData);
    // The checksum is taken while bytes 2 and 3 are still 0, then stored in them.
    const uint16_t checksum = internetChecksum(request.data(), request.size());
    request[2] = static_cast<uint8_t>(checksum >> 8);
    request[3] = static_cast<uint8_t>(checksum);
    return request;
}

std::optional<gpingResult> echoAnswerOf(const gechoRequest& request, const gipv4Address& address,
                                        const uint8_t* datagram, size_t length, gicmpFraming framing) {
    const uint8_t* icmp = datagram;
    // Only with withIpHeader does the datagram start with an IP header; it is skipped, and the
    // header's own checks must pass first.
    if (framing == gicmpFraming::withIpHeader) {
        std::optional<size_t> headerLength = icmpIpHeader(datagram, length);
        if (!headerLength) return std::nullopt;
        icmp += *headerLength;
        length -= *headerLength;
    }
    if (length < icmpHeaderLength) return std::nullopt;
    if (isEchoReplyTo(request, icmp, length, framing)) return gpingResult::answered;
    // A datagram that is not the reply may still be an error report about the request.
    return reportAbout(request, address, icmp, length);
}

}  // namespace korval
