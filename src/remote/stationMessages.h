// What a station sends a remote computer after the handshake: the station's
// writers, and the remote side's reader (readStationMessage), which applies
// register-state messages to the remote copy of the station and hands every other
// message to a gstationListener.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/gstr.h"
#include "log/eventTime.h"
#include "log/loggedEvent.h"
#include "net/byteStream.h"
#include "users/security.h"
#include "users/sha1.h"

namespace korval {

class gstation;
class gregister;

// 0x18, 0x19, 0x1A: who is signed on at the station, as one computer sees it.
struct gsignOnStatusMessage {
    enum class who : uint8_t { nobody, someoneElse, you };
    who signedOn = who::nobody;
    gstr name;
    gstr place;  // where the user signed on from (from 517): "local", "uplink PORT" or a computer's address
    // you only: the user's level, the station's AcknowledgeLevel and ControlLevel,
    // and when the user signed on.
    uint8_t level = 0, acknowledgeLevel = 0, controlLevel = 0;
    geventTime since;

    bool operator==(const gsignOnStatusMessage&) const = default;
};

// A station's answer to a sign-on, a forced sign-off or a question.
enum class gsignOnAnswer : uint8_t {
    accepted = 0x36,
    invalid = 0x1B,
    refused = 0x1D,       // someone of equal or higher level is signed on
    notAllowed = 0x1E,    // AllowSignOn is off
    forcedOut = 0x11,     // a user of higher level signed on from elsewhere
    expired = 0x12,
    forcedOutLocally = 0x24,
};

// How a remote command ended (0x1F, 0x20, 0x21).
struct gcommandEnd {
    enum class how : uint8_t { ended, failed, notPermitted };
    how outcome = how::ended;
    uint32_t requestId = 0;
    uint32_t line = 0;      // failed: the line of the error
    gstr argument = {};     // failed: the error's argument
    uint8_t errorCode = 0;  // failed: the script error's number
};

// A remote command's console carried out on the requesting computer, under the
// command's request identifier: a line (0x29 INFO, 0x2A PRINT, 0x2B ERRMSG) or a
// question the requesting computer answers with the same code (0x0E ASK, 0x0F
// CONFIRM, 0x10 INPUT).
struct gcommandConsoleMessage {
    uint8_t code = 0;
    uint32_t requestId = 0;
    gstr text = {};   // the line, the question or INPUT's prompt
    gstr value = {};  // INPUT only: the value offered for editing

    bool operator==(const gcommandConsoleMessage&) const = default;
};

// Told of each message the remote side read; called on the connection's thread.
class gstationListener {
public:
    virtual ~gstationListener() = default;
    virtual void registerChanged(gregister& changed, uint8_t opcode) { (void)changed, (void)opcode; }
    virtual void eventReceived(const gloggedEvent& event) { (void)event; }
    virtual void statusReceived(const gsignOnStatusMessage& status) { (void)status; }
    virtual void signOnAnswered(gsignOnAnswer answer) { (void)answer; }
    // 0x1C: the station asks to confirm a sign-on that forces out a user of lower level.
    virtual void confirmationAsked(const gstr& name, const gsha1Digest& digest) { (void)name, (void)digest; }
    virtual void saltsReceived(const gsaltChallenge& salts) { (void)salts; }
    virtual void commandEnded(const gcommandEnd& end) { (void)end; }
    virtual void commandConsole(const gcommandConsoleMessage& message) { (void)message; }
    virtual void doNotReconnect() {}
};

// One message, its code first, at the version both sides share (the stream's).
// A register-state message changes mirror's register and tells the listener. The
// station's shut-down notice (0x51) throws fsocketPeerEnded; an unknown code, a
// register the mirror lacks or a malformed field throws fsocketBadData.
void readStationMessage(fbyteStream& stream, gstation& mirror, gstationListener& listener);

// The station's writers, each one whole message at the stream's version.
void writeSignOnStatus(fbyteStream& stream, const gsignOnStatusMessage& status);
void writeSalts(fbyteStream& stream, const gsaltChallenge& salts);
void writeConfirmAsked(fbyteStream& stream, const gstr& name, const gsha1Digest& digest);
void writeCommandEnd(fbyteStream& stream, const gcommandEnd& end);
void writeCommandConsole(fbyteStream& stream, const gcommandConsoleMessage& message);

}  // namespace korval
