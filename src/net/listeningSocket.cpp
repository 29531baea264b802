// _fsocket: bind, listen, accept with a bounded wait, close.
#include "net/listeningSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace korval {

void _fsocket::bind(const gsocketAddress& address) {
    if (descriptor_ >= 0) throw "socketDescriptor not NULL in _fsocket::bind";
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (descriptor < 0) throw socketErrorOf(errno);
    // A restarted service takes its port back at once from connections in TIME_WAIT.
    const int on = 1;
    // The option's result is not checked; bind goes on either way.
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(address.port);
    local.sin_addr.s_addr = htonl(address.ipv4);
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // errno is kept before ::close so the thrown error is the bind failure, and descriptor_
        // stays -1 for a later bind.
        const int fault = errno;
        ::close(descriptor);
        throw socketErrorOf(fault);
    }
    descriptor_ = descriptor;
}

void _fsocket::listen(int backlog) {
    if (descriptor_ < 0) throw fsocketLost;
    if (::listen(descriptor_, backlog) != 0) throw socketErrorOf(errno);
}

std::unique_ptr<fsocketStream> _fsocket::accept(std::chrono::milliseconds wait) {
    if (descriptor_ < 0) return nullptr;
    pollfd watched{descriptor_, POLLIN, 0};
    const int ready = ::poll(&watched, 1, int(wait.count()));
    if (ready < 0 && errno != EINTR) throw socketErrorOf(errno);
    // An interrupted poll counts as a slice with no peer, not a fault.
    if (ready <= 0) return nullptr;
    const int peer = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer >= 0) return std::make_unique<fsocketStream>(peer);
    // The socket can be readable yet accept fail, for instance when the peer reset in between;
    // these errors concern one connection or a passing shortage, so the listener carries on, while
    // any other throws.
    switch (errno) {
    case EAGAIN:
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM: return nullptr;
    default: throw socketErrorOf(errno);
    }
}

void _fsocket::close() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    descriptor_ = -1;
}

uint16_t _fsocket::localPort() const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // 0 when closed or when getsockname fails; after binding port 0 this gives the port the system
    // chose.
    if (descriptor_ < 0 || getsockname(descriptor_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

}  // namespace korval
