// The messages a remote computer sends a station: readPeerMessage and its writers.
#include "remote/peerMessages.h"

#include <algorithm>

#include "remote/remoteProtocol.h"

namespace korval {

namespace {

// Codes of replies to requests the station never sends (0x0D, 0x29 to 0x2B, 0x33):
// a long identifier leads.
bool isRequestReply(uint8_t code) { return code == 0x0D || (code >= 0x29 && code <= 0x2B) || code == 0x33; }

// Reads the request id, then an agreement byte, which must be 0 or 1. Only INPUT answers carry a
// value string, matching writeQuestionAnswer.
gquestionAnswer readQuestionAnswer(fbyteStream& stream, uint8_t code) {
    gquestionAnswer answer{code, readLong(stream)};
    const uint8_t agreed = readByte(stream);
    if (agreed > 1) throw fsocketBadData;
    answer.agreed = agreed == 1;
    if (code == codeQuestionInput) answer.value = readString(stream);
    return answer;
}

// Below 511 a digest travels as a string of exactly 20 characters.
gsha1Digest readDigestAt(fbyteStream& stream, uint32_t version) {
    // The reader selects the layout from the version it is passed; the writers use the stream's
    // own protocol version.
    if (version >= versionAuthentication) return readDigest(stream);
    const gstr text = readString(stream);
    gsha1Digest digest{};
    // The older layout is a string that must be exactly the digest length; its bytes are copied as
    // they are.
    if (text.length() != digest.size()) throw fsocketBadData;
    std::copy_n(text.view().data(), digest.size(), digest.begin());
    return digest;
}

void writeDigestAt(fbyteStream& stream, const gsha1Digest& digest) {
    if (stream.protocolVersion() >= versionAuthentication) return writeDigest(stream, digest);
    writeString(stream, gstr(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())));
}

// Below 514 a program identifier is a string of its 4 bytes, most significant first.
uint32_t readProgramId(fbyteStream& stream, uint32_t version) {
    if (version >= versionNewHandshake) return readLong(stream);
    const gstr text = readString(stream);
    if (text.length() != 4) throw fsocketBadData;
    uint32_t id = 0;
    // Builds the id most significant byte first: bytes 0x01 0x02 0x03 0x04 give 0x01020304.
    for (uint32_t i = 0; i < 4; ++i) id = (id << 8) | uint8_t(text.view()[i]);
    return id;
}

void writeProgramId(fbyteStream& stream, uint32_t id) {
    if (stream.protocolVersion() >= versionNewHandshake) return writeLong(stream, id);
    // Splits the id in the same order readProgramId rebuilds it.
    const char bytes[4] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    writeString(stream, gstr(std::string_view(bytes, 4)));
}

// From versionAuthentication on, a sign-on carries only the digest; below it, a name string
// followed by a password string.
gsignOnRequest readSignOn(fbyteStream& stream, uint32_t version) {
    gsignOnRequest request;
    if (version >= versionAuthentication) {
        request.digest = readDigest(stream);
    } else {
        request.name = readString(stream);
        request.password = readString(stream);
    }
    return request;
}

}  // namespace

// Starts from a fixed value, then for each byte XORs it in and multiplies, wrapping at 32 bits.
// The same program name always yields the same id.
uint32_t remoteCommandId(const gstr& programName) {
    uint32_t hash = 2166136261u;
    for (char c : programName.view()) hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

// The code byte has already been read. A code with no reader throws fsocketBadData, except request
// replies, of which only the leading identifier is read.
gpeerMessage readPeerMessage(fbyteStream& stream, uint8_t code, uint32_t version) {
    switch (code) {
    case codeKeepAlive: return gkeepAlive{};
    case codeChallenge: return gchallengeRequest{readString(stream)};
    case codeSignOn: return readSignOn(stream, version);
    case codeConfirmSignOn: {
        gconfirmedSignOn confirmed;
        confirmed.name = readString(stream);
        confirmed.digest = readDigestAt(stream, version);
        return confirmed;
    }
    case codeSignOff: return gsignOffRequest{};
    case codeRemoteCommand: {
        const uint32_t requestId = readLong(stream);
        // The request id is read into a local first, so it is taken from the stream before the
        // program id.
        return gremoteCommandRequest{requestId, readProgramId(stream, version)};
    }
    case codeAcknowledgeScreen: return gacknowledgeRequest{readString(stream)};
    case codeQuestionAsk:
    case codeQuestionConfirm:
    case codeQuestionInput: return readQuestionAnswer(stream, code);
    default:
        if (isRequestReply(code)) return grequestReply{code, readLong(stream)};
        throw fsocketBadData;
    }
}

// Writes a message that is only its code, as keep-alive and sign-off are read.
void writeCode(fbyteStream& stream, uint8_t code) { writeByte(stream, code); }

void writeChallengeRequest(fbyteStream& stream, const gstr& name) {
    writeByte(stream, codeChallenge);
    writeString(stream, name);
}

void writeSignOnRequest(fbyteStream& stream, const gsignOnRequest& request) {
    writeByte(stream, codeSignOn);
    // The same version split as readSignOn.
    if (stream.protocolVersion() >= versionAuthentication) return writeDigest(stream, request.digest);
    writeString(stream, request.name);
    writeString(stream, request.password);
}

void writeConfirmedSignOn(fbyteStream& stream, const gconfirmedSignOn& confirmed) {
    writeByte(stream, codeConfirmSignOn);
    writeString(stream, confirmed.name);
    writeDigestAt(stream, confirmed.digest);
}

void writeRemoteCommandRequest(fbyteStream& stream, const gremoteCommandRequest& request) {
    writeByte(stream, codeRemoteCommand);
    writeLong(stream, request.requestId);
    writeProgramId(stream, request.program);
}

void writeAcknowledgeRequest(fbyteStream& stream, const gstr& screen) {
    writeByte(stream, codeAcknowledgeScreen);
    writeString(stream, screen);
}

void writeQuestionAnswer(fbyteStream& stream, const gquestionAnswer& answer) {
    writeByte(stream, answer.code);
    writeLong(stream, answer.requestId);
    writeByte(stream, answer.agreed ? 1 : 0);
    if (answer.code == codeQuestionInput) writeString(stream, answer.value);
}

// The digest is raw bytes of fixed size with no length prefix, so both sides must agree on the
// layout.
void writeDigest(fbyteStream& stream, const gsha1Digest& digest) { stream.write(digest.data(), uint32_t(digest.size())); }

gsha1Digest readDigest(fbyteStream& stream) {
    gsha1Digest digest{};
    stream.read(digest.data(), uint32_t(digest.size()));
    return digest;
}

}  // namespace korval
