// fdatagramSocket: the UDP socket with which remote computers find the stations on
// their network (the discovery probe and its answer). Its operations report
// nothing: a datagram that cannot be sent is lost, a failed receive answers false.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "net/socketAddress.h"

namespace korval {

class fdatagramSocket {
public:
    fdatagramSocket() = default;
    ~fdatagramSocket() { close(); }
    fdatagramSocket(const fdatagramSocket&) = delete;
    fdatagramSocket& operator=(const fdatagramSocket&) = delete;

    // Creates the socket and binds it to local (stationPort for the discovery
    // responder, port 0 for any free one). A socket that cannot be created stays
    // closed; a bind failure is ignored.
    void open(gsocketAddress local = {0, 0});
    void close();
    bool isOpen() const { return descriptor_ >= 0; }
    // The local port (0 without a socket).
    uint16_t port() const;

    // Sends the bytes to peer; an address of 0 is the limited broadcast address.
    // Nothing without a socket; errors are ignored.
    void sendTo(const void* buffer, uint32_t length, gsocketAddress peer);
    // Waits for a datagram of exactly length bytes, skipping those of other sizes,
    // and stores its sender. False without a socket, on another socket error, when
    // the deadline passed (none: waits as long as it takes) or once shut down.
    bool receiveFrom(void* buffer, uint32_t length, gsocketAddress& sender,
                     std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    void enableBroadcast();
    // From another thread: wakes a receiver blocked on this socket, and this and
    // every later receive answers false. The descriptor stays open until close.
    void shutdown();

private:
    int descriptor_ = -1;
    std::atomic<bool> shutDown_{false};
};

}  // namespace korval
