// The discovery responder's thread.
#include "net/discoveryResponder.h"

#include "net/discoveryDatagram.h"

namespace korval {

void gdiscoveryResponder::start(gsocketAddress local) {
    std::lock_guard serialised(startStop_);
    // The mutex keeps start and stop from overlapping. Starting while the thread runs does
    // nothing.
    if (thread_.joinable()) return;
    socket_.open(local);
    // If the socket could not be opened, the thread's first receive fails and the thread ends at
    // once, and stop still joins it.
    thread_ = std::thread([this] { answer(); });
}

void gdiscoveryResponder::stop() {
    std::lock_guard serialised(startStop_);
    if (!thread_.joinable()) return;
    // Shutting the socket down wakes the blocked receive. Closing comes only after the join, so
    // the thread never uses a closed descriptor.
    socket_.shutdown();
    thread_.join();
    socket_.close();
}

void gdiscoveryResponder::answer() {
    char datagram[discoveryLength];
    gsocketAddress sender;
    while (socket_.receiveFrom(datagram, discoveryLength, sender)) {
        // The probe's own bytes go back to its sender's address and port.
        if (isDiscoveryDatagram(datagram)) socket_.sendTo(datagram, discoveryLength, sender);
    }
}

}  // namespace korval
