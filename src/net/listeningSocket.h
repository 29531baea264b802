// _fsocket: the station computer's listening TCP socket. Accepting waits in slices
// so that the listener thread sees its stop request; closing is for the owner's
// thread once the listener has ended.
#pragma once

#include <chrono>
#include <memory>

#include "net/socketAddress.h"
#include "net/socketStream.h"

namespace korval {

class _fsocket {
public:
    _fsocket() = default;
    ~_fsocket() { close(); }
    _fsocket(const _fsocket&) = delete;
    _fsocket& operator=(const _fsocket&) = delete;

    // Binds to address (port 0: any free port; see localPort) and listens with
    // backlog. A socket already bound throws "socketDescriptor not NULL in
    // _fsocket::bind"; a failure leaves the socket empty and throws its translation.
    void bind(const gsocketAddress& address);
    void listen(int backlog);
    // The next peer within wait; null when none came (or the socket is not open).
    // Faults that concern one peer only (it left before it was accepted, or the
    // process ran out of descriptors for it) answer null too.
    std::unique_ptr<fsocketStream> accept(std::chrono::milliseconds wait);
    void close();

    bool isOpen() const { return descriptor_ >= 0; }
    uint16_t localPort() const;

private:
    int descriptor_ = -1;
};

}  // namespace korval
