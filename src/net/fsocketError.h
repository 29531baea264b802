// fsocketError: the faults of streams and sockets, thrown by value. A connection's
// owner catches them for the whole connection and ends it.
#pragma once

namespace korval {

enum fsocketError : int {
    fsocketPeerEnded = 1,  // the peer ended the session (remote station protocol)
    fsocketLost = 2,
    fsocketBadData = 3,
    fsocketRefused = 4,
    fsocketNetworkDown = 5,
    fsocketAddressInUse = 6,
    fsocketTimedOut = 7,
    fsocketNoBuffers = 8,
    fsocketTooManySockets = 9,
    fsocketUnreachable = 10,
    fsocketCancelled = 11,  // no credentials for a station that asks for them
    fsocketConnectFailed = 12,
    fsocketOther = 14,
};

// The fault a failed socket call's errno stands for: one translation shared by
// bind, listen, accept, connect and receive (a failed send is always fsocketLost).
fsocketError socketErrorOf(int errorNumber);

}  // namespace korval
