// fsocketStream over a non-blocking descriptor: every wait is a poll with one
// deadline on the steady clock, EINTR retried.
#include "net/socketStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korval {

namespace {

constexpr size_t receiveBufferSize = 64 * 1024;

// No deadline gives -1, an endless poll; a passed one gives 0, an immediate poll. Rounding up
// makes 0.3 ms left wait 1 ms instead of polling at 0 again and again; the cap keeps the count
// within an int.
int millisecondsUntil(std::optional<fsocketStream::clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - fsocketStream::clock::now());
    return left.count() < 0 ? 0 : int(std::min<int64_t>(left.count(), 1 << 30));
}

// A connection refused, not answered or unreachable did not exist: the caller
// tries again later; anything else is a fault of this computer.
[[noreturn]] void throwConnectFault(int errorNumber) {
    const fsocketError fault = socketErrorOf(errorNumber);
    if (fault == fsocketRefused || fault == fsocketTimedOut || fault == fsocketUnreachable) throw fsocketConnectFailed;
    throw fault;
}

void makeNonBlocking(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL, 0);
    // The flags read first are kept; only O_NONBLOCK is added.
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) throw socketErrorOf(errno);
}

}  // namespace

fsocketStream::fsocketStream(int descriptor) : descriptor_(descriptor) {
    makeNonBlocking(descriptor_);
    // Each message leaves whole as soon as it is written: changes are small and late.
    const int on = 1;
    setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

fsocketStream::~fsocketStream() { ::close(descriptor_); }

bool fsocketStream::waitFor(short events, std::optional<clock::time_point> deadline) const {
    for (;;) {
        pollfd watched{descriptor_, events, 0};
        // The time left is recomputed on each pass, so an EINTR retry does not extend the
        // deadline.
        const int ready = ::poll(&watched, 1, millisecondsUntil(deadline));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) throw socketErrorOf(errno);
    }
}

void fsocketStream::readMore(void* buffer, uint32_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        // readAt_ to readEnd_ is the unread part of received_, served first: with 30 bytes left
        // and 100 asked, 30 are copied and the next recv supplies the rest.
        if (readAt_ < readEnd_) {
            const size_t taken = std::min<size_t>(count, size_t(readEnd_ - readAt_));
            std::memcpy(bytes, readAt_, taken);
            readAt_ += taken;
            bytes += taken;
            count -= uint32_t(taken);
            continue;
        }
        // Allocated once, on the first read, and never resized, so readAt_ and readEnd_ stay
        // valid.
        if (received_.empty()) received_.resize(receiveBufferSize);
        const ssize_t got = ::recv(descriptor_, received_.data(), received_.size(), 0);
        if (got > 0) {
            readAt_ = received_.data();
            readEnd_ = received_.data() + got;
            continue;
        }
        // A read of 0 bytes is the peer closing, or this stream shut down.
        if (got == 0) throw fsocketLost;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) throw socketErrorOf(errno);
        // Nothing there yet: wait for input until the read deadline, then retry the recv.
        if (!waitFor(POLLIN, readDeadline_)) throw fsocketTimedOut;
    }
}

void fsocketStream::writeMore(const void* buffer, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE, which would
        // end the process.
        const ssize_t sent = ::send(descriptor_, bytes, count, MSG_NOSIGNAL);
        if (sent > 0) {
            bytes += sent;
            count -= uint32_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) throw fsocketLost;
        // The send time-out restarts after every send that made progress, so only a wait with no
        // byte sent for that long fails.
        if (!waitFor(POLLOUT, clock::now() + sendTimeout_)) throw fsocketLost;
    }
}

void fsocketStream::shutdown() { ::shutdown(descriptor_, SHUT_RDWR); }

gsocketAddress fsocketStream::peer() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // An unconnected socket gives address 0 and port 0.
    if (getpeername(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {0, 0};
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

std::unique_ptr<fsocketStream> connectSocket(const gsocketAddress& address, std::chrono::milliseconds timeout) {
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (descriptor < 0) throw socketErrorOf(errno);
    // Wrapped at once, so every throw below closes the descriptor through the destructor; the
    // constructor also makes it non-blocking, so connect returns EINPROGRESS instead of waiting.
    auto stream = std::make_unique<fsocketStream>(descriptor);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(address.port);
    // gsocketAddress keeps host order; sockaddr_in wants network order.
    peer.sin_addr.s_addr = htonl(address.ipv4);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS) throwConnectFault(errno);
        pollfd watched{descriptor, POLLOUT, 0};
        int ready;
        do {
            // A non-blocking connect ends when the socket becomes writable; a negative timeout
            // makes poll wait without limit.
            ready = ::poll(&watched, 1, int(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) throw fsocketConnectFailed;
        int fault = 0;
        socklen_t length = sizeof fault;
        // SO_ERROR holds the connect's own outcome: 0 connected, otherwise the error that
        // throwConnectFault sorts.
        if (ready < 0 || getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &fault, &length) != 0) throw socketErrorOf(errno);
        if (fault != 0) throwConnectFault(fault);
    }
    return stream;
}

}  // namespace korval
