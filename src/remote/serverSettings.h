// gserverSettings: how the station serves remote computers: where it listens, how
// many peers it takes at once, and the limits that keep a silent or slow peer from
// holding anything another peer or the station needs. Kept in the machine store
// under "Settings\Network".
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "net/socketAddress.h"

namespace korval {

class gsettingsStore;

struct gserverSettings {
    gsocketAddress listenOn{0, stationPort};  // "Port" (any local address)
    uint32_t connectionLimit = 64;            // "ConnectionLimit": more peers are closed at once
    // The whole handshake, authentication included, from the connection kind on.
    std::chrono::milliseconds handshakeTimeout{15000};   // "HandshakeTimeoutMs"
    // The rest of a message once its first byte came.
    std::chrono::milliseconds messageTimeout{10000};     // "MessageTimeoutMs"
    // No byte at all (a remote computer sends a keep-alive every second).
    std::chrono::milliseconds idleTimeout{60000};        // "IdleTimeoutMs"
    // Bytes that may wait for a peer that does not read, beyond the state transfer.
    size_t outputLimit = size_t(4) << 20;                 // "OutputLimitKiB"

    // The stored values, each kept within sensible bounds; absent ones as above.
    static gserverSettings read(const gsettingsStore& machine);
};

inline constexpr const char* networkSettingsKey = "Settings\\Network";

}  // namespace korval
