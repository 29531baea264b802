// What a port thread is doing (portState, read by the port windows) and how a
// transaction ended (transactionStatus). Both are shown and stored by number:
// never renumber.
#pragma once

#include <cstdint>
#include <string_view>

namespace korval {

enum class gportState : int32_t {
    closed = 0,
    ready = 1,
    disabledCommandSent = 2,
    awaitingCommandDelay = 3,
    awaitingResponse = 4,
    awaitingSendPermission = 5,
    awaitingRemoteCommand = 6,
    awaitingBuffer = 7,
    receivingMessage = 8,
    sendingCommand = 9,
    sendingReply = 10,
};
constexpr int32_t portStateCount = 11;

// The text the port windows show ("Fermé" ... "Transmet une réplique").
std::string_view portStateText(gportState state);

enum class gtransactionStatus : int32_t {
    disabled = 0,      // the request or its driver is disabled
    portClosed = 1,
    skipped = 2,       // the group's driver is disabled or not initialised
    sent = 3,          // no response expected
    timedOut = 4,
    timeoutTolerated = 5,
    validResponse = 6,
    errorResponse = 7,
};

// Statuses 3 to 7 reached the line.
inline bool reachedLine(gtransactionStatus status) { return static_cast<int32_t>(status) >= 3; }

}  // namespace korval
