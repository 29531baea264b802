// The messages a station sends a remote computer: the writers, and the remote
// side's reader.
#include "remote/stationMessages.h"

#include "registers/register.h"
#include "registers/registerMessages.h"
#include "remote/peerMessages.h"
#include "remote/remoteProtocol.h"
#include "station/station.h"

namespace korval {

namespace {

// Six 32-bit longs in the order month, day, year, hour, minute, second; readTime reads them back
// in the same order.
void writeTime(fbyteStream& stream, const geventTime& time) {
    for (int32_t part : {time.month, time.day, time.year, time.hour, time.minute, time.second}) {
        writeLong(stream, uint32_t(part));
    }
}

geventTime readTime(fbyteStream& stream) {
    geventTime time;
    for (int32_t* part : {&time.month, &time.day, &time.year, &time.hour, &time.minute, &time.second}) {
        *part = int32_t(readLong(stream));
    }
    return time;
}

// Mirrors writeSignOnStatus: nobody carries nothing after the code; someone else carries a name,
// and a place from versionTwoStatusStrings on; you adds three level bytes and the since time.
gsignOnStatusMessage readStatus(fbyteStream& stream, gsignOnStatusMessage::who who) {
    gsignOnStatusMessage status;
    status.signedOn = who;
    if (who == gsignOnStatusMessage::who::nobody) return status;
    status.name = readString(stream);
    if (stream.protocolVersion() >= versionTwoStatusStrings) status.place = readString(stream);
    if (who == gsignOnStatusMessage::who::someoneElse) return status;
    status.level = readByte(stream);
    status.acknowledgeLevel = readByte(stream);
    status.controlLevel = readByte(stream);
    status.since = readTime(stream);
    return status;
}

// The request id always follows the code; only a failure adds the line, the argument and the error
// code.
gcommandEnd readCommandEnd(fbyteStream& stream, gcommandEnd::how how) {
    gcommandEnd end;
    end.outcome = how;
    end.requestId = readLong(stream);
    if (how != gcommandEnd::how::failed) return end;
    end.line = readLong(stream);
    end.argument = readString(stream);
    end.errorCode = readByte(stream);
    return end;
}

gcommandConsoleMessage readCommandConsole(fbyteStream& stream, uint8_t code) {
    // A braced initializer evaluates left to right, so the request id is read before the text.
    gcommandConsoleMessage message{code, readLong(stream), readString(stream)};
    if (code == codeQuestionInput) message.value = readString(stream);
    return message;
}

}  // namespace

void readStationMessage(fbyteStream& stream, gstation& mirror, gstationListener& listener) {
    using who = gsignOnStatusMessage::who;
    const uint8_t code = readByte(stream);
    // Register opcodes are tested before the switch, and receiveRegisterMessage applies the change
    // to the mirror's registers before the listener is told.
    if (isRegisterOpcode(code)) {
        return listener.registerChanged(receiveRegisterMessage(mirror.registers(), stream, code), code);
    }
    switch (code) {
    case codeEvent: return listener.eventReceived(readEventRecord(stream));
    case codeNobodySignedOn: return listener.statusReceived(readStatus(stream, who::nobody));
    case codeOtherSignedOn: return listener.statusReceived(readStatus(stream, who::someoneElse));
    case codeYouSignedOn: return listener.statusReceived(readStatus(stream, who::you));
    case codeAccepted:
    case codeInvalidSignOn:
    case codeSignOnRefused:
    case codeSignOnNotAllowed:
    case codeForcedOut:
    case codeSessionExpired:
    case codeForcedOutLocally: return listener.signOnAnswered(gsignOnAnswer(code));
    case codeConfirmAsked: {
        // The name is read into a local first because argument evaluation order is unspecified;
        // putting both reads in one call could read the digest first.
        const gstr name = readString(stream);
        return listener.confirmationAsked(name, readDigest(stream));
    }
    case codeChallenge: {
        // For the same reason, the global salt is read before the user salt.
        const uint32_t globalSalt = readLong(stream);
        return listener.saltsReceived({globalSalt, readLong(stream)});
    }
    case codeCommandEnded: return listener.commandEnded(readCommandEnd(stream, gcommandEnd::how::ended));
    case codeCommandFailed: return listener.commandEnded(readCommandEnd(stream, gcommandEnd::how::failed));
    case codeCommandNotPermitted: return listener.commandEnded(readCommandEnd(stream, gcommandEnd::how::notPermitted));
    case codeDoNotReconnect: return listener.doNotReconnect();
    case codeQuestionAsk:
    case codeQuestionConfirm:
    case codeQuestionInput:
    case codeConsoleInfo:
    case codeConsolePrint:
    case codeConsoleError: return listener.commandConsole(readCommandConsole(stream, code));
    // A shutdown notice is not passed to the listener; it is thrown as fsocketPeerEnded.
    case codeShuttingDown: throw fsocketPeerEnded;
    // Any code not listed here is bad data.
    default: throw fsocketBadData;
    }
}

void writeSignOnStatus(fbyteStream& stream, const gsignOnStatusMessage& status) {
    using who = gsignOnStatusMessage::who;
    switch (status.signedOn) {
    // Nobody ends at the code byte, and someone else stops after the name and place, matching what
    // readStatus reads.
    case who::nobody: return writeByte(stream, codeNobodySignedOn);
    case who::someoneElse: writeByte(stream, codeOtherSignedOn); break;
    case who::you: writeByte(stream, codeYouSignedOn); break;
    }
    writeString(stream, status.name);
    if (stream.protocolVersion() >= versionTwoStatusStrings) writeString(stream, status.place);
    if (status.signedOn == who::someoneElse) return;
    writeByte(stream, status.level);
    writeByte(stream, status.acknowledgeLevel);
    writeByte(stream, status.controlLevel);
    writeTime(stream, status.since);
}

// Code byte, global salt, then user salt: the order in which readStationMessage reads them.
void writeSalts(fbyteStream& stream, const gsaltChallenge& salts) {
    writeByte(stream, codeChallenge);
    writeLong(stream, salts.globalSalt);
    writeLong(stream, salts.userSalt);
}

void writeConfirmAsked(fbyteStream& stream, const gstr& name, const gsha1Digest& digest) {
    writeByte(stream, codeConfirmAsked);
    writeString(stream, name);
    writeDigest(stream, digest);
}

// Each outcome maps to its own code, and only failed carries the extra fields, as readCommandEnd
// expects.
void writeCommandEnd(fbyteStream& stream, const gcommandEnd& end) {
    switch (end.outcome) {
    case gcommandEnd::how::ended: writeByte(stream, codeCommandEnded); break;
    case gcommandEnd::how::failed: writeByte(stream, codeCommandFailed); break;
    case gcommandEnd::how::notPermitted: writeByte(stream, codeCommandNotPermitted); break;
    }
    writeLong(stream, end.requestId);
    if (end.outcome != gcommandEnd::how::failed) return;
    writeLong(stream, end.line);
    writeString(stream, end.argument);
    writeByte(stream, end.errorCode);
}

void writeCommandConsole(fbyteStream& stream, const gcommandConsoleMessage& message) {
    writeByte(stream, message.code);
    writeLong(stream, message.requestId);
    writeString(stream, message.text);
    // Only a question that asks for input carries the value string, the same test that
    // readCommandConsole makes.
    if (message.code == codeQuestionInput) writeString(stream, message.value);
}

}  // namespace korval
