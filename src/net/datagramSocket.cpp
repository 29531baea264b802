// The UDP socket of station discovery.
#include "net/datagramSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace korval {

namespace {

// Turns the host-order address and port of a gsocketAddress into the network byte order the socket
// calls take; receiveFrom converts back with ntohl and ntohs.
sockaddr_in addressOf(gsocketAddress where) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(where.ipv4);
    address.sin_port = htons(where.port);
    return address;
}

// Whether a datagram can be read before the deadline; an interrupted wait is taken
// up again.
bool readableBefore(int descriptor, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Rounding up keeps a deadline 0.4 ms away from becoming a zero wait that returns before
        // it. The clamp turns a passed deadline into one non-blocking check and keeps the wait
        // within poll's int.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched{descriptor, POLLIN, 0};
        const int ready = ::poll(&watched, 1, int(std::clamp<int64_t>(left.count(), 0, 1 << 30)));
        if (ready > 0) return true;
        // Zero means the wait ran out. EINTR goes round again, and the remaining time is worked
        // out afresh each time.
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

void fdatagramSocket::open(gsocketAddress local) {
    // Closing first releases any earlier descriptor. Clearing the flag lets a responder that was
    // stopped receive again once it is reopened.
    close();
    shutDown_ = false;
    descriptor_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    // On failure descriptor_ stays -1, so every other member treats the socket as closed.
    if (descriptor_ < 0) return;
    const sockaddr_in address = addressOf(local);
    (void)::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

void fdatagramSocket::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

uint16_t fdatagramSocket::port() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // When the socket was bound to port 0, this gives the port the system picked.
    if (descriptor_ < 0 || ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

void fdatagramSocket::sendTo(const void* buffer, uint32_t length, gsocketAddress peer) {
    if (descriptor_ < 0) return;
    // The limited broadcast address is sent only if enableBroadcast has set SO_BROADCAST first;
    // otherwise the send fails, and the failure is ignored.
    if (peer.ipv4 == 0) peer.ipv4 = INADDR_BROADCAST;
    const sockaddr_in address = addressOf(peer);
    (void)::sendto(descriptor_, buffer, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                   sizeof address);
}

bool fdatagramSocket::receiveFrom(void* buffer, uint32_t length, gsocketAddress& sender,
                                  std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (descriptor_ < 0) return false;
    // One byte more than asked for shows an oversized datagram, which is skipped.
    std::vector<char> datagram(size_t(length) + 1);
    for (;;) {
        // This is checked on every pass, so a shutdown that arrives between datagrams also ends
        // the loop.
        if (shutDown_.load()) return false;
        // With a deadline, poll waits first. The non-blocking receive then cannot wait past the
        // deadline if the datagram has gone, because EAGAIN loops back to poll with the time left.
        if (deadline && !readableBefore(descriptor_, *deadline)) return false;
        sockaddr_in address{};
        socklen_t size = sizeof address;
        const ssize_t got = ::recvfrom(descriptor_, datagram.data(), datagram.size(), deadline ? MSG_DONTWAIT : 0,
                                       reinterpret_cast<sockaddr*>(&address), &size);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        // A datagram larger than the buffer is cut to length + 1 bytes. With length 22, a 30-byte
        // datagram reads as 23 and is skipped. So are shorter ones, including the empty reads
        // after shutdown; the flag then ends the loop.
        if (size_t(got) != length) continue;
        std::copy_n(datagram.data(), length, static_cast<char*>(buffer));
        sender = {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
        return true;
    }
}

// A shut-down UDP socket reads as empty datagrams at once: the flag tells them
// from an empty datagram a peer sent.
void fdatagramSocket::shutdown() {
    // The flag is set before the wake-up, so the woken receiver sees it at the top of its loop.
    shutDown_ = true;
    if (descriptor_ >= 0) (void)::shutdown(descriptor_, SHUT_RDWR);
}

void fdatagramSocket::enableBroadcast() {
    const int on = 1;
    // This must come before a sendTo to address 0 for the broadcast to leave.
    if (descriptor_ >= 0) (void)::setsockopt(descriptor_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

}  // namespace korval
