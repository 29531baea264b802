// Station discovery on the remote side: the prober that finds the station
// computers of the network (those whose discovery responder answers), and the
// per-user settings it follows.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "net/socketAddress.h"

namespace korval {

class gsettingsStore;

struct gdiscoverySettings {
    // The remembered hosts ("Settings" RemoteHostAddresses: 25 IPv4 addresses of 4
    // bytes in network order, most recent first), up to the first empty slot.
    std::vector<uint32_t> rememberedHosts;  // host byte order
    // "Settings" ShowLocalOnly: only the broadcast address is probed.
    bool showLocalOnly = false;

    static gdiscoverySettings read(const gsettingsStore& user);
};

// Sends the probe to port of each remembered host in order (unless showLocalOnly),
// then to the limited broadcast address, and collects for collectFor the
// computers that answer with the probe itself: each sender once, in the order of
// their first answer. The caller's thread waits for the whole time.
std::vector<gsocketAddress> discoverStations(const gdiscoverySettings& settings, std::chrono::milliseconds collectFor,
                                             uint16_t port = stationPort);

}  // namespace korval
