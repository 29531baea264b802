// The remote station protocol's numbers: the version both sides speak today and
// the thresholds from which an encoding changed, the connection kinds a peer opens
// with, and the message codes of both directions. docs/remote-protocol.md gives
// every message byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>

namespace korval {

inline constexpr uint32_t remoteProtocolVersion = 520;

// A field guarded by a threshold is present when the lower of the two sides'
// versions reaches it: both sides test the same number, so an older remote computer
// and a newer station (or the reverse) agree on every byte.
enum gremoteVersion : uint32_t {
    versionOldMonitor = 501,           // what a kind-1 connection is taken as
    versionLocalForcedOut = 502,       // 0x24 tells a peer that a local sign-on forced it out
    versionAuthentication = 511,       // challenge and digest; connection authentication
    versionReservedByte = 513,         // the old handshake carries the reserved byte
    versionNewHandshake = 514,         // 0x38 with digest and item count; long command ids
    versionLogOnlyAlarms = 515,        // the peer's LogOnlyAlarms byte ends the handshake
    versionGoodbye = 516,              // 0x51 at shut-down
    versionTwoStatusStrings = 517,     // 0x18 and 0x19 carry the place after the name
};

inline uint32_t sharedVersion(uint32_t ours, uint32_t theirs) { return std::min(ours, theirs); }

// The first byte a peer sends on a new connection.
enum gconnectionKind : uint8_t {
    kindOldMonitor = 1,      // monitoring, no version follows
    kindMonitor = 2,         // monitoring; the peer's version follows as a long
    kindSingleRequest = 4,   // one remote request, then the connection ends
    kindRequestChannel = 5,  // remote requests, one after another
};

// Codes of the messages after the connection kind. ORDER CODES: readPeerMessage
// and readStationMessage dispatch on them; docs/remote-protocol.md lists them.
enum gremoteCode : uint8_t {
    codeKeepAlive = 0x05,
    // A remote command's questions, carried out on the requesting computer, which
    // answers each with the same code: ASK, CONFIRM, INPUT.
    codeQuestionAsk = 0x0E,
    codeQuestionConfirm = 0x0F,
    codeQuestionInput = 0x10,
    // A remote command's console lines on the requesting computer: INFO, PRINT,
    // ERRMSG (the code is the first plus the print kind).
    codeConsoleInfo = 0x29,
    codeConsolePrint = 0x2A,
    codeConsoleError = 0x2B,
    codeEvent = 0x0C,
    codeSignOn = 0x13,
    codeConfirmSignOn = 0x14,
    codeSignOff = 0x15,
    codeRemoteCommand = 0x16,
    codeAcknowledgeScreen = 0x17,
    codeForcedOut = 0x11,
    codeSessionExpired = 0x12,
    codeOtherSignedOn = 0x18,
    codeYouSignedOn = 0x19,
    codeNobodySignedOn = 0x1A,
    codeInvalidSignOn = 0x1B,
    codeConfirmAsked = 0x1C,
    codeSignOnRefused = 0x1D,
    codeSignOnNotAllowed = 0x1E,
    codeCommandEnded = 0x1F,
    codeCommandFailed = 0x20,
    codeCommandNotPermitted = 0x21,
    codeDoNotReconnect = 0x22,
    codeForcedOutLocally = 0x24,
    codeOldHandshake = 0x25,
    codeAuthenticate = 0x34,
    codeCredentials = 0x35,
    codeAccepted = 0x36,
    codeChallenge = 0x37,
    codeNewHandshake = 0x38,
    codeShuttingDown = 0x51,
};

// The state transfer's item kinds and markers (the image block's are net's).
enum gstateMarker : uint8_t {
    stateItemsStart = 0x00,
    stateScreenItem = 0x00,
    stateRegisterOld = 0x01,  // a register's declaration record, format 1
    stateItemsEnd = 0x02,
    stateRegisterItem = 0x03, // a register's declaration record, format 3
};

}  // namespace korval
