// The echo request's bytes and the reading of received datagrams: replies to our
// request, error reports that quote it, and datagrams about something else.
#include <gtest/gtest.h>

#include <vector>

#include "net/icmpEcho.h"

namespace korval {
namespace {

// host is the address pinged. Only replies from it and reports about it count.
const gipv4Address host{192, 168, 7, 9};

// An IPv4 header of 20 bytes carrying ICMP from source to destination.
std::vector<uint8_t> ipHeader(const gipv4Address& source, const gipv4Address& destination) {
    // 0x45 is IPv4 with a 20-byte header. Byte 9 is the protocol, 1 for ICMP, and source and
    // destination fill bytes 12 to 19.
    std::vector<uint8_t> header{0x45, 0, 0, 0, 0, 0, 0, 0, 64, 1, 0, 0};
    header.insert(header.end(), source.begin(), source.end());
    header.insert(header.end(), destination.begin(), destination.end());
    return header;
}

std::vector<uint8_t> join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> replyTo(const gechoRequest& request) {
    std::vector<uint8_t> reply(request.begin(), request.end());
    // The reply is the request with type 8 changed to 0 and its checksum left stale. Reading still
    // accepts it, so the checksum is not checked.
    reply[0] = 0;
    return reply;
}

// An error report of type quoting the IP header and the first eight bytes of request.
std::vector<uint8_t> report(uint8_t type, const gechoRequest& request, const gipv4Address& quotedDestination) {
    // The report holds type, code 1, a zero checksum and four unused bytes. The quoted IP header
    // comes next, then the request's first eight bytes, and the whole report sits inside an outer
    // IP header from 10.0.0.254.
    std::vector<uint8_t> icmp{type, 1, 0, 0, 0, 0, 0, 0};
    icmp = join(icmp, ipHeader({10, 0, 0, 1}, quotedDestination));
    // The first eight bytes of the request hold type, code, checksum, identifier and sequence.
    // That is what lets a report be matched to this request.
    icmp.insert(icmp.end(), request.begin(), request.begin() + 8);
    return join(ipHeader({10, 0, 0, 254}, {10, 0, 0, 1}), icmp);
}

std::optional<gpingResult> answerOf(const gechoRequest& request, const std::vector<uint8_t>& datagram,
                                    gicmpFraming framing = gicmpFraming::withIpHeader) {
    // framing defaults to withIpHeader, where the datagram starts at the IP header.
    return echoAnswerOf(request, host, datagram.data(), datagram.size(), framing);
}

TEST(icmpEcho, requestCarriesItsNumbersTheMarkerTextAndAValidChecksum) {
    const gechoRequest request = makeEchoRequest(0x1234, 0xABCD);
    // Type 8, code 0, identifier 0x1234 and sequence 0xABCD are big-endian, followed by the marker
    // text and a null. Bytes 2 and 3 hold the checksum, so the comparison starts at byte 4.
    const gechoRequest expected{8, 0, 0, 0, 0x12, 0x34, 0xAB, 0xCD, 'S', 'q', 'u', 'e', 'e', 'k', '!', 0};
    EXPECT_TRUE(std::equal(request.begin() + 4, request.end(), expected.begin() + 4));
    EXPECT_EQ(request[0], 8);
    // The checksum of a packet that already carries its correct checksum is zero.
    EXPECT_EQ(internetChecksum(request.data(), request.size()), 0) << "a packet with its checksum sums to zero";
}

TEST(icmpEcho, checksumMatchesTheKnownAnswer) {
    // The RFC 1071 example: the words 0001 f203 f4f5 f6f7 sum to ddf2, so the checksum is 220d.
    const uint8_t words[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    EXPECT_EQ(internetChecksum(words, sizeof words), 0x220d);
    const uint8_t odd[] = {0x01};
    // The byte 0x01 becomes the word 0x0100, whose ones' complement is 0xFEFF.
    EXPECT_EQ(internetChecksum(odd, 1), 0xFEFF) << "an odd byte is padded with a zero";
}

TEST(icmpEcho, datagramsAreReadForTheRequestTheyConcern) {
    const gechoRequest request = makeEchoRequest(7, 100);
    const gechoRequest otherSequence = makeEchoRequest(7, 101);
    const auto from = ipHeader(host, {10, 0, 0, 1});
    struct datagramCase {
        const char* what;
        std::vector<uint8_t> datagram;
        std::optional<gpingResult> expected;
    };
    // longer adds a trailing byte, and otherData changes the last marker byte. withOptions
    // declares a header of 6 words and appends 4 option bytes, so the ICMP part starts at byte 24.
    std::vector<uint8_t> longer = join(from, replyTo(request));
    longer.push_back(0);
    std::vector<uint8_t> otherData = join(from, replyTo(request));
    otherData.back() = 'x';
    std::vector<uint8_t> withOptions = ipHeader(host, {10, 0, 0, 1});
    withOptions[0] = 0x46;
    withOptions.insert(withOptions.end(), {1, 1, 1, 0});
    // A reply must match identifier, sequence and the whole payload, with no extra bytes. Reports
    // of type 3, 5 or 12 mean unreachable, and 4 or 11 mean no answer. Another host, another
    // request, a cut quote, protocol 17 or a header length of 0x4F (60 bytes in a 20-byte
    // datagram) are all ignored.
    const datagramCase cases[] = {
        {"our echo reply", join(from, replyTo(request)), gpingResult::answered},
        {"a reply after an IP header with options", join(withOptions, replyTo(request)), gpingResult::answered},
        {"a reply to another sequence", join(from, replyTo(otherSequence)), std::nullopt},
        {"a reply one byte longer", longer, std::nullopt},
        {"a reply with other data", otherData, std::nullopt},
        {"our own request seen on the loopback", join(from, {request.begin(), request.end()}), std::nullopt},
        {"host unreachable", report(3, request, host), gpingResult::unreachable},
        {"redirect", report(5, request, host), gpingResult::unreachable},
        {"parameter problem", report(12, request, host), gpingResult::unreachable},
        {"source quench", report(4, request, host), gpingResult::noAnswer},
        {"time exceeded", report(11, request, host), gpingResult::noAnswer},
        {"unreachable about another host", report(3, request, {192, 168, 7, 10}), std::nullopt},
        {"unreachable about another request", report(3, otherSequence, host), std::nullopt},
        {"an unreachable report cut short", [&] { auto d = report(3, request, host); d.pop_back(); return d; }(),
         std::nullopt},
        {"a UDP datagram", [&] { auto d = join(from, replyTo(request)); d[9] = 17; return d; }(), std::nullopt},
        {"a truncated IP header", {0x45, 0, 0, 0}, std::nullopt},
        {"an IP header length beyond the datagram", [&] { auto d = from; d[0] = 0x4F; return d; }(), std::nullopt},
    };
    for (const datagramCase& c : cases) EXPECT_EQ(answerOf(request, c.datagram), c.expected) << c.what;
}

TEST(icmpEcho, datagramSocketsDeliverTheIcmpPartWithTheirOwnIdentifier) {
    const gechoRequest request = makeEchoRequest(7, 100);
    std::vector<uint8_t> reply = replyTo(request);
    reply[4] = 0x55;  // the system numbers datagram sockets itself
    // With icmpOnly framing the reader takes the datagram as the bare ICMP part and does not
    // compare the identifier, so the changed one still answers. Read as if an IP header came
    // first, the same bytes match nothing.
    EXPECT_EQ(answerOf(request, reply, gicmpFraming::icmpOnly), gpingResult::answered);
    EXPECT_EQ(answerOf(request, reply, gicmpFraming::withIpHeader), std::nullopt);
    // Three bytes are too few for an ICMP header.
    EXPECT_EQ(answerOf(request, {0, 0, 0}, gicmpFraming::icmpOnly), std::nullopt);
}

}  // namespace
}  // namespace korval
