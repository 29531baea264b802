// pingHost: one ICMP echo request to an IPv4 host, and the wait for its answer.
// It uses the unprivileged ICMP datagram socket where the system allows it
// (net.ipv4.ping_group_range), else a raw socket, else it answers that the host
// cannot be checked.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/icmpEcho.h"

namespace korval {

// Waits up to timeoutMs for the answer, on the steady clock; a set cancel flag
// ends the wait within a tenth of a second, as no answer. Safe from any thread:
// each call has its own socket and sequence number.
gpingResult pingHost(const gipv4Address& address, uint32_t timeoutMs, const std::atomic<bool>* cancel = nullptr);

}  // namespace korval
