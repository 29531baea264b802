// gstationNetwork: what a running station asks of its network service (the remote
// station protocol's server, which attaches itself to the runtime): the register
// changes every connected remote computer is sent, and STARTNET, STOPNET, NETUP%.
//
// Threads: stateChanged comes from the processing queue and must not wait for a
// peer; the others come from programs' threads.
#pragma once

#include <cstdint>

namespace korval {

class gregister;

class gstationNetwork {
public:
    virtual ~gstationNetwork() = default;
    virtual void stateChanged(gregister& changed, uint8_t opcode) = 0;
    // Starts listening; false when the service could not (its fault is logged).
    virtual bool startService() = 0;
    // Tells every peer that the station stops serving, then closes the connections.
    virtual void stopService() = 0;
    virtual bool isServing() const = 0;
};

}  // namespace korval
