// gdiscoveryResponder: the station computer's answer to station discovery. It
// sends the discovery datagram back to whoever sent it to the station's port.
//
// Design: one thread, started by start and joined by stop, receives on a UDP
// socket bound to the listening address; each 22-byte datagram whose text is the
// probe is sent back whole to its sender's address and port, anything else is
// ignored. Nothing is shared with other threads but the socket, which stop shuts
// down to wake the thread; the loop also ends when a receive fails.
#pragma once

#include <mutex>
#include <thread>

#include "net/datagramSocket.h"

namespace korval {

class gdiscoveryResponder {
public:
    gdiscoveryResponder() = default;
    ~gdiscoveryResponder() { stop(); }
    gdiscoveryResponder(const gdiscoveryResponder&) = delete;
    gdiscoveryResponder& operator=(const gdiscoveryResponder&) = delete;

    // Answers probes sent to local (the station's listening address and port)
    // until stopped. A port that cannot be bound leaves the station silent, as a
    // lost datagram would: discovery is a convenience, never an error.
    void start(gsocketAddress local);
    void stop();

private:
    void answer();

    std::mutex startStop_;
    fdatagramSocket socket_;
    std::thread thread_;
};

}  // namespace korval
