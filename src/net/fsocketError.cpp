// The translation of a socket call's errno into fsocketError.
#include "net/fsocketError.h"

#include <cerrno>

namespace korval {

fsocketError socketErrorOf(int errorNumber) {
    // EINTR and EBADF count as a lost connection, and ECONNABORTED counts as timed out. Any errno
    // not listed is fsocketOther.
    switch (errorNumber) {
    case EINTR:
    case ENETRESET:
    case ECONNRESET:
    case EPIPE:
    case EBADF:
    case ENOTCONN: return fsocketLost;
    case ECONNREFUSED: return fsocketRefused;
    case ENETDOWN: return fsocketNetworkDown;
    case EADDRINUSE:
    case EADDRNOTAVAIL: return fsocketAddressInUse;
    case ECONNABORTED:
    case ETIMEDOUT: return fsocketTimedOut;
    case ENOBUFS:
    case ENOMEM: return fsocketNoBuffers;
    case EMFILE:
    case ENFILE: return fsocketTooManySockets;
    case ENETUNREACH:
    case EHOSTUNREACH: return fsocketUnreachable;
    default: return fsocketOther;
    }
}

}  // namespace korval
