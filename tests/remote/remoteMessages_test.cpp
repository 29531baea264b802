// The messages of both directions on a memory stream: what one side writes the
// other reads back at every version threshold that changes an encoding, and the
// malformed inputs each reader refuses.
#include <gtest/gtest.h>

#include "net/memoryStream.h"
#include "remote/peerMessages.h"
#include "remote/remoteProtocol.h"
#include "remote/remoteRequests.h"
#include "remote/stationMessages.h"
#include "support/stationFixture.h"

namespace korval {
namespace {

// A recognisable digest: each byte is i * 13, truncated to eight bits, so a reader that swapped or
// dropped bytes would fail the comparison.
gsha1Digest someDigest() {
    gsha1Digest digest{};
    for (size_t i = 0; i < digest.size(); ++i) digest[i] = uint8_t(i * 13);
    return digest;
}

// Writes with write at version, reads back the leading code byte and then the message, and
// requires the stream to be fully consumed. std::get throws if the reader decoded a different
// message type.
template <class Message>
Message readBack(const std::function<void(fbyteStream&)>& write, uint32_t version) {
    fmemoryStream stream;
    stream.setProtocolVersion(version);
    write(stream);
    const gpeerMessage message = readPeerMessage(stream, readByte(stream), version);
    EXPECT_EQ(stream.remaining(), 0u);
    return std::get<Message>(message);
}

// The sign-on request is checked against versionAuthentication. Below it the name and password
// must survive, and from it on the digest must.
TEST(peerMessages, signOnsRoundTripOnEitherSideOfVersion511) {
    for (uint32_t version : {510u, 511u, 520u}) {
        SCOPED_TRACE(version);
        const gconfirmedSignOn confirmed = readBack<gconfirmedSignOn>(
            [](fbyteStream& out) { writeConfirmedSignOn(out, {gstr("u3"), someDigest()}); }, version);
        EXPECT_EQ(confirmed.name, gstr("u3"));
        EXPECT_EQ(confirmed.digest, someDigest());
        const gsignOnRequest request = readBack<gsignOnRequest>(
            [](fbyteStream& out) { writeSignOnRequest(out, {someDigest(), gstr("u2"), gstr("secret")}); }, version);
        if (version < versionAuthentication) {
            EXPECT_EQ(request.name, gstr("u2"));
            EXPECT_EQ(request.password, gstr("secret"));
        } else {
            EXPECT_EQ(request.digest, someDigest());
        }
    }
}

// The same identifier must come back intact at 513 and at 514.
TEST(peerMessages, commandIdentifiersAreFourCharactersBefore514) {
    for (uint32_t version : {513u, 514u}) {
        const gremoteCommandRequest command = readBack<gremoteCommandRequest>(
            [](fbyteStream& out) { writeRemoteCommandRequest(out, {9, 0x41424344}); }, version);
        EXPECT_EQ(command.requestId, 9u);
        EXPECT_EQ(command.program, 0x41424344u);
    }
}

// Each question code is sent with its own flag and value, and the reader must return all four
// fields unchanged.
TEST(peerMessages, questionAnswersRoundTripWithTheirValueForInputOnly) {
    for (const gquestionAnswer& sent : {gquestionAnswer{codeQuestionAsk, 7, true, gstr("")},
                                        gquestionAnswer{codeQuestionConfirm, 8, false, gstr("")},
                                        gquestionAnswer{codeQuestionInput, 9, true, gstr("Bob")}}) {
        const gquestionAnswer got =
            readBack<gquestionAnswer>([&](fbyteStream& out) { writeQuestionAnswer(out, sent); }, 520);
        EXPECT_EQ(got.code, sent.code);
        EXPECT_EQ(got.requestId, sent.requestId);
        EXPECT_EQ(got.agreed, sent.agreed);
        EXPECT_EQ(got.value, sent.value);
    }
}

// Each buffer is a complete message that one reader must reject. A successful read is reported as
// a failure, and the error has to be exactly fsocketBadData.
TEST(peerMessages, malformedMessagesAreBadData) {
    struct badCase {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t version;
    };
    for (const badCase& c : {badCase{"an unknown code", {0x99}, 520},
                             badCase{"a string whose check half is wrong", {0x37, 0, 2, 0, 2, 'u', '1'}, 520},
                             badCase{"an answer whose flag is neither 0 nor 1", {0x0F, 0, 0, 0, 7, 2}, 520},
                             badCase{"a command identifier of 3 characters", {0x16, 0, 0, 0, 1, 0x55, 0x56, 0, 3, 'A', 'B', 'C'}, 513},
                             badCase{"a digest string of 19 characters before 511",
                                     [] {
                                         // The prefix is followed by 19 filler bytes, so the
                                         // string declared at the end is exactly 19 bytes long.
                                         std::vector<uint8_t> b{0x14, 0x55, 0x57, 0, 2, 'u', '1', 0x55, 0x46, 0, 19};
                                         b.resize(b.size() + 19, 'x');
                                         return b;
                                     }(),
                                     510}}) {
        SCOPED_TRACE(c.what);
        fmemoryStream stream(c.bytes);
        try {
            readPeerMessage(stream, readByte(stream), c.version);
            ADD_FAILURE() << "read";
        } catch (fsocketError fault) {
            EXPECT_EQ(fault, fsocketBadData);
        }
    }
}

// Keeps only the last status and the last command end it was given.
class statusHeard final : public gstationListener {
public:
    void statusReceived(const gsignOnStatusMessage& status) override { heard = status; }
    void commandEnded(const gcommandEnd& end) override { ended = end; }
    gsignOnStatusMessage heard;
    gcommandEnd ended;
};

class stationMessages : public test::stationFixture {};

// Version 516 is below versionTwoStatusStrings, so the place is not sent and comes back empty;
// every other field must survive at both versions.
TEST_F(stationMessages, statusCarriesThePlaceFromVersion517) {
    gsignOnStatusMessage you{gsignOnStatusMessage::who::you, gstr("u3"), gstr("10.0.0.2:4000"), 3, 2, 2,
                             geventTime::fromUnix(1700000000)};
    for (uint32_t version : {516u, 517u}) {
        SCOPED_TRACE(version);
        fmemoryStream stream;
        stream.setProtocolVersion(version);
        writeSignOnStatus(stream, you);
        statusHeard listener;
        readStationMessage(stream, *station, listener);
        EXPECT_EQ(stream.remaining(), 0u);
        gsignOnStatusMessage expected = you;
        if (version < versionTwoStatusStrings) expected.place = gstr();
        EXPECT_EQ(listener.heard, expected);
    }
}

// A failed end must carry its request id, line, argument and error code to the listener.
TEST_F(stationMessages, aFailedCommandCarriesItsLineAndError) {
    fmemoryStream stream;
    writeCommandEnd(stream, {gcommandEnd::how::failed, 4, 20, gstr("X"), 88});
    statusHeard listener;
    readStationMessage(stream, *station, listener);
    EXPECT_EQ(listener.ended.requestId, 4u);
    EXPECT_EQ(listener.ended.line, 20u);
    EXPECT_EQ(listener.ended.argument, gstr("X"));
    EXPECT_EQ(listener.ended.errorCode, 88);
}

// The shutting-down code on its own ends the read with fsocketPeerEnded instead of returning.
TEST_F(stationMessages, theShutDownNoticeEndsTheConnectionNormally) {
    fmemoryStream stream({codeShuttingDown});
    gstationListener nobody;
    try {
        readStationMessage(stream, *station, nobody);
        ADD_FAILURE() << "read";
    } catch (fsocketError fault) {
        EXPECT_EQ(fault, fsocketPeerEnded);
    }
}

// The request carries an empty argument built from gstr() and one built from gstr(""), and the
// comparison must still hold. readLong consumes the leading word that readRemoteRequest is given
// separately. The reply is written after the request has been read, on the same stream.
TEST(remoteRequests, requestsAndRepliesRoundTrip) {
    const gremoteRequest request{7, gstr("ANSWER"), {gstr("a"), gstr(), gstr("")}};
    fmemoryStream stream;
    writeRemoteRequest(stream, request);
    EXPECT_EQ(readRemoteRequest(stream, readLong(stream)), request);
    const gremoteReply reply{7, greplyKind::errorAnswer, gstr("careful")};
    writeRemoteReply(stream, reply);
    EXPECT_EQ(readRemoteReply(stream), reply);
}

}  // namespace
}  // namespace korval
