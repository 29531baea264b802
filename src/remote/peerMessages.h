// What a remote computer sends a station after the handshake, as the station's
// receive loop reads it (readPeerMessage), and the writers the remote side uses
// for the same messages. Each message is its code byte and its fields.
#pragma once

#include <cstdint>
#include <variant>

#include "foundation/gstr.h"
#include "net/byteStream.h"
#include "users/sha1.h"

namespace korval {

struct gkeepAlive {};
// A reply to a request the station sends none of: whatever the identifier, the
// station ends the connection.
struct grequestReply {
    uint8_t code;
    uint32_t requestId;
};
// 0x0E, 0x0F, 0x10: the requesting computer's answer to a remote command's question
// (ASK, CONFIRM, INPUT), under the command's request identifier.
struct gquestionAnswer {
    uint8_t code;
    uint32_t requestId;
    bool agreed = false;
    gstr value = {};  // INPUT only: the text entered
};
// 0x37: the salts for a user name, before a sign-on.
struct gchallengeRequest {
    gstr name;
};
// 0x13: from 511 the digest of the name the last challenge gave; before, the name
// and the password themselves.
struct gsignOnRequest {
    gsha1Digest digest{};
    gstr name;      // below 511 only
    gstr password;  // below 511 only
};
// 0x14: the answer to the station's 0x1C.
struct gconfirmedSignOn {
    gstr name;
    gsha1Digest digest{};
};
struct gsignOffRequest {};
// 0x16: run a remote command by its program identifier.
// Its program's identifier: the programs a remote computer may run this way are
// those offered in the operator's menu (IN_MENU), each known by the 32-bit FNV-1a
// hash of its name.
uint32_t remoteCommandId(const gstr& programName);
struct gremoteCommandRequest {
    uint32_t requestId;
    uint32_t program;
};
// 0x17: acknowledge the alarms of a screen.
struct gacknowledgeRequest {
    gstr screen;
};

using gpeerMessage = std::variant<gkeepAlive, grequestReply, gquestionAnswer, gchallengeRequest, gsignOnRequest, gconfirmedSignOn,
                                  gsignOffRequest, gremoteCommandRequest, gacknowledgeRequest>;

// One message whose code the receive loop read (it waits longer for a message's
// first byte than for the rest), at the version the two sides share. An unknown
// code, a bad string header or a malformed field is fsocketBadData.
gpeerMessage readPeerMessage(fbyteStream& stream, uint8_t code, uint32_t version);

// The remote side's writers, each one whole message at the version the stream holds.
void writeChallengeRequest(fbyteStream& stream, const gstr& name);
void writeSignOnRequest(fbyteStream& stream, const gsignOnRequest& request);
void writeConfirmedSignOn(fbyteStream& stream, const gconfirmedSignOn& confirmed);
void writeRemoteCommandRequest(fbyteStream& stream, const gremoteCommandRequest& request);
void writeAcknowledgeRequest(fbyteStream& stream, const gstr& screen);
void writeQuestionAnswer(fbyteStream& stream, const gquestionAnswer& answer);
// Keep-alive and sign-off: the code alone.
void writeCode(fbyteStream& stream, uint8_t code);

void writeDigest(fbyteStream& stream, const gsha1Digest& digest);
gsha1Digest readDigest(fbyteStream& stream);

}  // namespace korval
