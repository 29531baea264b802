// gstationConnection: the station's side of one peer, kind by kind.
#include "remote/stationConnection.h"

#include <ctime>
#include <type_traits>

#include "drivers/driver.h"
#include "drivers/driverControls.h"
#include "foundation/messageText.h"
#include "log/loggedEvent.h"
#include "platform/eventSink.h"
#include "net/outboxStream.h"
#include "remote/commandConsole.h"
#include "remote/remoteProtocol.h"
#include "remote/remoteRequests.h"
#include "remote/requestRepliers.h"
#include "remote/stateTransfer.h"
#include "remote/stationDigest.h"
#include "remote/stationServer.h"
#include "runtime/stationRuntime.h"
#include "scl/program.h"
#include "station/screen.h"
#include "station/station.h"

namespace korval {

namespace {

// Message 59044, sent for each driver switched off when a peer has handshaken.
constexpr const char* disabledDriverText = "^1 désactivé";

// The station's reserved byte of the handshakes; receivers ignore it.
constexpr uint8_t reservedByte = 0;

template <class... F>
struct overloaded : F... {
    using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

}  // namespace

gstationConnection::gstationConnection(gstationServer& server, uint64_t id, std::unique_ptr<fsocketStream> stream)
    : server_(server),
      id_(id),
      link_(std::make_shared<gpeerLink>(std::move(stream), server.settings_.outputLimit)),
      peer_(link_->stream().peer()) {}

gstationConnection::~gstationConnection() {
    if (reader_.joinable()) reader_.join();
}

void gstationConnection::start() { reader_ = std::thread([this] { run(); }); }

void gstationConnection::run() {
    fsocketStream& stream = link_->stream();
    stream.setReadDeadline(fsocketStream::clock::now() + server_.settings_.handshakeTimeout);
    bool requests = false;
    try {
        switch (readByte(stream)) {
        case kindOldMonitor: monitor(versionOldMonitor); break;
        case kindMonitor: monitor(readLong(stream)); break;
        case kindSingleRequest:
            requests = true;
            serveRequests(1, false);
            break;
        case kindRequestChannel:
            requests = true;
            serveRequests(2, true);
            break;
        default: break;  // not a peer of this protocol: closed without a reply
        }
    } catch (fsocketError) {
        // The peer went, sent what it may not, or was too slow: the connection ends.
    }
    questions_->release();
    handshaken_ = false;
    takesChanges_ = false;
    takesStatus_ = false;
    if (server_.services_.security) server_.services_.security->signOff(gsignOnSource::remote(id_));
    // Programs that a request started answer until they end: their repliers hold
    // the link, and the last one closes it.
    if (!requests) link_->outbox().close();
    ended_ = true;
}

void gstationConnection::monitor(uint32_t peerVersion) {
    fsocketStream& stream = link_->stream();
    const uint32_t version = sharedVersion(remoteProtocolVersion, peerVersion);
    link_->setVersion(version);
    stream.setProtocolVersion(version);
    const gnetworkOptions& options = server_.options_;
    if (!options.allowConnect) return;
    if (version < versionAuthentication) {
        if (options.connectAuthentication) return;
        transferState(true, false, false);
    } else {
        if (options.connectAuthentication && !authenticate()) return;
        if (version >= versionNewHandshake) {
            const gsha1Digest digest = stationDigest(server_.services_.station.path());
            link_->send([&](fbyteStream& out) {
                writeByte(out, codeNewHandshake);
                writeLong(out, remoteProtocolVersion);
                writeByte(out, reservedByte);
                writeDigest(out, digest);
            });
            const bool sendState = readByte(stream) != 0;
            const bool withImages = sendState && readByte(stream) != 0;
            transferState(sendState, withImages, true);
        } else {
            link_->send([](fbyteStream& out) {
                writeByte(out, codeOldHandshake);
                writeLong(out, remoteProtocolVersion);
            });
            const bool withImages = readByte(stream) != 0;
            if (version >= versionReservedByte) link_->send([](fbyteStream& out) { writeByte(out, reservedByte); });
            transferState(true, withImages, false);
        }
    }
    // The peer sends its LogOnlyAlarms byte without waiting for the status, which
    // therefore follows it: the status tells the peer that events now reach it.
    if (version >= versionLogOnlyAlarms) onlyAlarms_ = readByte(stream) != 0;
    handshaken_ = true;
    server_.followStatus(*this);
    if (!onlyAlarms_) tellDisabledDrivers();
    receiveLoop();
}

// A peer that follows every event learns which drivers are off now, as it would
// have had it been connected when they were switched off.
void gstationConnection::tellDisabledDrivers() {
    gstationRuntime& runtime = server_.services_.runtime;
    const geventTime now = geventTime::fromUnix(std::time(nullptr));
    server_.services_.station.drivers().forEach([&](gdriver& driver) {
        if (runtime.engine().controlsOf(driver).isEnabled()) return;
        const gstr text = fillMessage(disabledDriverText, {std::string(driver.name().view())});
        link_->send([&](fbyteStream& out) { writeEventRecord(out, {now, int32_t(geventKind::plain), gorigin::local, text}); });
    });
}

// Loops until the peer gives a name and the digest of its password; the handshake
// time-out bounds the tries. For an unknown name a random salt answers, as for a
// known one.
bool gstationConnection::authenticate() {
    gsecurity* security = server_.services_.security;
    if (!security) return false;
    fsocketStream& stream = link_->stream();
    link_->send([](fbyteStream& out) { writeByte(out, codeAuthenticate); });
    for (;;) {
        if (readByte(stream) != codeCredentials) throw fsocketBadData;
        const gstr name = readString(stream);
        const gsaltChallenge salts = security->challengeFor(name.view());
        link_->send([&](fbyteStream& out) {
            writeLong(out, salts.globalSalt);
            writeLong(out, salts.userSalt);
        });
        const gsha1Digest digest = readDigest(stream);
        const bool accepted = security->checkDigest(name.view(), digest);
        link_->send([&](fbyteStream& out) { writeByte(out, accepted ? codeAccepted : codeInvalidSignOn); });
        if (accepted) return true;
    }
}

// On the processing queue: the state is one moment's, and the changes after that
// moment follow it on the same outbox.
void gstationConnection::transferState(bool sendState, bool withImages, bool announceCount) {
    gstation& station = server_.services_.station;
    const gwithImages images = withImages ? gwithImages::yes : gwithImages::no;
    const bool ran = server_.services_.runtime.queue().postJob(
        [&] {
            if (sendState) {
                // Nothing else is queued for this peer until the job ends (changes,
                // events and status wait for it), so the state may leave in chunks.
                foutboxStream state(link_->outbox());
                state.setProtocolVersion(link_->version());
                if (announceCount) writeLong(state, stateItemCount(station, images));
                writeStateTransfer(state, station, images);
            }
            takesChanges_ = true;
        },
        gjobWait::untilDone);
    if (!ran) throw fsocketLost;  // the station is stopping
}

uint8_t gstationConnection::nextCode() {
    fsocketStream& stream = link_->stream();
    stream.setReadDeadline(fsocketStream::clock::now() + server_.settings_.idleTimeout);
    const uint8_t code = readByte(stream);
    stream.setReadDeadline(fsocketStream::clock::now() + server_.settings_.messageTimeout);
    return code;
}

void gstationConnection::receiveLoop() {
    for (;;) {
        const uint8_t code = nextCode();
        handle(readPeerMessage(link_->stream(), code, link_->version()));
    }
}

void gstationConnection::handle(const gpeerMessage& message) {
    gsecurity* security = server_.services_.security;
    std::visit(overloaded{
                   [](const gkeepAlive&) {},
                   // The station sends no such requests: no reply can be awaited.
                   [](const grequestReply&) { throw fsocketBadData; },
                   [&](const gquestionAnswer& answer) {
                       if (!questions_->answer(answer)) throw fsocketBadData;
                   },
                   [&](const gchallengeRequest& challenge) {
                       challengeName_ = challenge.name;
                       const gsaltChallenge salts =
                           security ? security->challengeFor(challenge.name.view()) : gsaltChallenge{0, 0};
                       link_->send([&](fbyteStream& out) { writeSalts(out, salts); });
                   },
                   [&](const gsignOnRequest& request) {
                       if (link_->version() >= versionAuthentication) return signOnWith(challengeName_, request.digest);
                       if (!security) return answerSignOn(gsignOnOutcome::invalid);
                       answerSignOn(security->signOn(request.name.view(), request.password.view(),
                                                     gsignOnSource::remote(id_)));
                   },
                   [&](const gconfirmedSignOn& confirmed) {
                       confirming_ = true;
                       signOnWith(confirmed.name, confirmed.digest);
                       confirming_ = false;
                   },
                   [&](const gsignOffRequest&) {
                       if (security) security->signOff(gsignOnSource::remote(id_));
                   },
                   [&](const gremoteCommandRequest& command) { runCommand(command.requestId, command.program); },
                   [&](const gacknowledgeRequest& request) { acknowledge(request.screen); },
               },
               message);
}

void gstationConnection::signOnWith(const gstr& name, const gsha1Digest& digest) {
    gsecurity* security = server_.services_.security;
    if (!security || name.isEmpty()) return answerSignOn(gsignOnOutcome::invalid);
    lastDigest_ = digest;
    confirmationAsked_ = false;
    answerSignOn(security->signOnWithDigest(name.view(), digest, gsignOnSource::remote(id_)));
}

// Accepted sign-ons are answered by the security listener (0x36 before the status).
void gstationConnection::answerSignOn(gsignOnOutcome outcome) {
    uint8_t code = 0;
    switch (outcome) {
    case gsignOnOutcome::signedOn: return;
    case gsignOnOutcome::invalid: code = codeInvalidSignOn; break;
    case gsignOnOutcome::remoteNotAllowed: code = codeSignOnNotAllowed; break;
    case gsignOnOutcome::refused:
        if (confirmationAsked_) return;  // 0x1C went instead
        code = codeSignOnRefused;
        break;
    }
    link_->send([code](fbyteStream& out) { writeByte(out, code); });
}

void gstationConnection::askConfirmation(const gstr& name) {
    confirmationAsked_ = true;
    link_->send([&](fbyteStream& out) { writeConfirmAsked(out, name, lastDigest_); });
}

// The privilege is goperatorOperations' to check, for this connection's source:
// only a user signed on from this very connection, at AcknowledgeLevel, acts.
void gstationConnection::acknowledge(const gstr& screenName) {
    const gscreen* screen = server_.services_.station.screens().find(screenName);
    if (!screen || !screen->isDefined()) throw fsocketBadData;
    server_.services_.runtime.operations().acknowledgeScreen(goperationSource::remote(id_), *screen);
}

void gstationConnection::runCommand(uint32_t requestId, uint32_t programId) {
    const gprogram* found = nullptr;
    server_.services_.station.programs().forEach([&](gprogram& program) {
        if (program.isDefined() && program.inMenu() && remoteCommandId(program.name()) == programId) found = &program;
    });
    if (!found) throw fsocketBadData;
    gsecurity* security = server_.services_.security;
    if (!security || !security->levelAllows(gprivilege::control, gsignOnSource::remote(id_))) {
        link_->send([&](fbyteStream& out) { writeCommandEnd(out, {gcommandEnd::how::notPermitted, requestId}); });
        return;
    }
    sclRemoteCommandTask::start(*found, std::make_shared<gcommandConsole>(link_, questions_, requestId));
}

void gstationConnection::serveRequests(uint32_t version, bool repeat) {
    link_->setVersion(version);
    link_->stream().setProtocolVersion(version);
    for (bool first = true;; first = false) {
        if (!first && nextCode() != kindRequestChannel) throw fsocketBadData;
        fsocketStream& stream = link_->stream();
        const uint32_t requestId = readLong(stream);
        gremoteRequest request;
        try {
            request = readRemoteRequest(stream, requestId);
        } catch (fsocketError fault) {
            if (fault == fsocketBadData) {
                link_->send([&](fbyteStream& out) {
                    writeRemoteReply(out, {requestId, greplyKind::refused, gstr("malformed request")});
                });
            }
            throw;
        }
        if (!serveRequest(request) || !repeat) return;
    }
}

// False when remote requests are not allowed: the channel ends.
bool gstationConnection::serveRequest(const gremoteRequest& request) {
    auto refuse = [&](const char* why) {
        link_->send([&](fbyteStream& out) { writeRemoteReply(out, {request.requestId, greplyKind::refused, gstr(why)}); });
    };
    if (!server_.services_.security || !server_.options_.allowRtsRequests) {
        refuse("remote requests are not allowed");
        return false;
    }
    const gprogram* program = server_.services_.station.findProgram(request.program);
    if (!program) {
        refuse("no such program");
        return true;
    }
    auto replier = std::make_shared<grequestReplier>(link_, request.requestId);
    if (!sclRemoteRequestTask::start(*program, request.parameters, replier, server_.services_.programConsole)) {
        replier->refuse(gstr("the station is stopping"));
    }
    return true;
}

void gstationConnection::sayGoodbye() {
    takesChanges_ = false;
    if (handshaken_.exchange(false) && link_->version() >= versionGoodbye) {
        link_->send([](fbyteStream& out) { writeByte(out, codeShuttingDown); });
    }
}

void gstationConnection::close(fsocketStream::clock::time_point deadline) {
    link_->outbox().drain(deadline);
    link_->outbox().close();
}

}  // namespace korval
