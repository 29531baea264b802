// pingHost over a socket of its own, closed on every way out.
#include "net/pingHost.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace korval {

namespace {

using steadyClock = std::chrono::steady_clock;

// Sequence numbers of the whole process, so that two checks never share one.
uint16_t nextSequence() {
    // The lock makes the increment atomic for threads checking at once; the counter is a uint16_t,
    // so after 65535 it wraps to 0.
    static std::mutex lock;
    static uint16_t sequence = 0;
    std::lock_guard guard(lock);
    return ++sequence;
}

// Owns one ICMP socket for the length of a check and closes it in the destructor, so every return
// of pingHost releases it; copying is deleted so it is closed once.
class icmpSocket {
public:
    icmpSocket() {
        descriptor_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (descriptor_ >= 0) return;
        // Reached only when the datagram socket is refused; a raw socket's datagrams arrive with
        // their IP header, hence the framing passed on to echoAnswerOf. If this fails too, isOpen
        // is false.
        descriptor_ = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        framing_ = gicmpFraming::withIpHeader;
    }
    icmpSocket(const icmpSocket&) = delete;
    icmpSocket& operator=(const icmpSocket&) = delete;
    ~icmpSocket() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    gicmpFraming framing() const { return framing_; }

private:
    int descriptor_ = -1;
    gicmpFraming framing_ = gicmpFraming::icmpOnly;
};

sockaddr_in socketAddress(const gipv4Address& address) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The stored address bytes are copied as they are, with no byte-order conversion; the port
    // stays 0.
    std::memcpy(&to.sin_addr, address.data(), address.size());
    return to;
}

// Waits for datagrams until one answers or the deadline passes; waits are cut in
// tenths of a second so that cancel is seen.
gpingResult awaitAnswer(const icmpSocket& socket, const gechoRequest& request, const gipv4Address& address,
                        steadyClock::time_point deadline, const std::atomic<bool>* cancel) {
    uint8_t datagram[1500];
    for (;;) {
        if (cancel && cancel->load()) return gpingResult::noAnswer;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steadyClock::now());
        if (left.count() <= 0) return gpingResult::noAnswer;
        pollfd ready{socket.descriptor(), POLLIN, 0};
        // Each wait lasts at most 100 ms so cancel is checked again: with 250 ms left the waits
        // are 100, 100 and 50 ms.
        const int polled = poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
        if (polled < 0 && errno != EINTR) return gpingResult::unreachable;
        // A timeout or an interrupted poll goes back to recheck cancel and the deadline.
        if (polled <= 0) continue;
        // MSG_DONTWAIT keeps a readiness that vanished from blocking past the deadline.
        const ssize_t received = recv(socket.descriptor(), datagram, sizeof datagram, MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return gpingResult::unreachable;
        }
        std::optional<gpingResult> answer =
            echoAnswerOf(request, address, datagram, static_cast<size_t>(received), socket.framing());
        // A datagram for which echoAnswerOf gives nothing is skipped and the wait goes on.
        if (answer) return *answer;
    }
}

}  // namespace

gpingResult pingHost(const gipv4Address& address, uint32_t timeoutMs, const std::atomic<bool>* cancel) {
    // Taken before the socket opens, so opening and sending count against timeoutMs.
    const auto deadline = steadyClock::now() + std::chrono::milliseconds(timeoutMs);
    icmpSocket socket;
    if (!socket.isOpen()) return gpingResult::cannotCheck;
    const gechoRequest request = makeEchoRequest(static_cast<uint16_t>(getpid()), nextSequence());
    const sockaddr_in to = socketAddress(address);
    ssize_t sent;
    do {
        sent = sendto(socket.descriptor(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                      sizeof to);
    } while (sent < 0 && errno == EINTR);
    // A failed send, or one that sent fewer bytes than the request, counts as unreachable; EINTR
    // was retried above.
    if (sent < static_cast<ssize_t>(request.size())) return gpingResult::unreachable;
    return awaitAnswer(socket, request, address, deadline, cancel);
}

}  // namespace korval
