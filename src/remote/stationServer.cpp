// gstationServer: the listener, the list of connections and what goes to all of them.
#include "remote/stationServer.h"

#include <ctime>
#include <map>

#include "foundation/messageText.h"
#include "platform/operatorInterface.h"
#include "registers/register.h"
#include "remote/remoteProtocol.h"
#include "remote/stationConnection.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"

namespace korval {

namespace {

constexpr std::chrono::milliseconds acceptSlice{200};
constexpr int listenBacklog = 128;
// How long the shut-down notices may take to leave, for all peers together.
constexpr std::chrono::milliseconds goodbyeTime{500};

// Events a peer that chose LogOnlyAlarms still receives.
bool isAlarmEvent(const gloggedEvent& event) {
    return event.type == int32_t(geventKind::alarmOn) || event.type == int32_t(geventKind::alarmOff);
}

// The local operator's questions and notice of the arbitration.
constexpr const char* higherFromRemote =
    "Quelqu'un avec autorsation inférieure est déjà entré à partir d'un ordinateur à distance. Il va être forcé "
    "de sortir si vous entrez.";
constexpr const char* equalFromRemote =
    "Quelqu'un avec autorisation égale ou supérieure est déjà entré à partir d'un ordinateur à distance. Il va "
    "être forcé de sortir si vous entrez.";
constexpr const char* forcedOutByRemote =
    "Quelqu'un avec autorisation supérieure vient d'entrer à partir d'un ordinateur à distance. Vous avez été "
    "forcé de sortir.";

}  // namespace

gstationServer::gstationServer(gserverServices services, gserverSettings settings)
    : services_(services),
      settings_(settings),
      options_(services.security ? services.security->networkOptions()
                                 : gnetworkOptions(services.station.services().machineSettings)) {
    services_.runtime.attachNetwork(this);
    if (services_.security) {
        services_.security->setListener(this);
        services_.security->setArbiter(this);
        latestStatus_ = services_.security->status();
    }
}

gstationServer::~gstationServer() {
    stop();
    if (services_.security) {
        services_.security->setArbiter(nullptr);
        services_.security->setListener(nullptr);
    }
    services_.runtime.attachNetwork(nullptr);
}

// Only one start or stop runs at a time, and a second start while the socket is open does nothing.
// If listen fails, the socket is closed before the fault is rethrown, so a later start can bind
// again. stopRequested_ is cleared before the thread begins, or a listener started after a stop
// would leave its loop at once. port_ is read after listen, so with port 0 the system-chosen port
// is both reported and advertised by discovery.
void gstationServer::start() {
    std::lock_guard serialised(startStop_);
    if (listening_.isOpen()) return;
    listening_.bind(settings_.listenOn);
    try {
        listening_.listen(listenBacklog);
    } catch (fsocketError) {
        listening_.close();
        throw;
    }
    stopRequested_ = false;
    port_ = listening_.localPort();
    listener_ = std::thread([this] { listen(); });
    discovery_.start({settings_.listenOn.ipv4, port_.load()});
}

// Turns a failed start into a fault event and false. The event names the configured port, not
// port_. For example, port 5000 failing with error 98 logs "Réseau : le port 5000 n'a pas pu être
// ouvert (erreur 98)".
bool gstationServer::startService() {
    try {
        start();
        return true;
    } catch (fsocketError fault) {
        services_.station.services().events.logEvent(
            geventKind::fault, "Réseau : le port " + std::to_string(settings_.listenOn.port) +
                                   " n'a pas pu être ouvert (erreur " + std::to_string(int(fault)) + ")");
        return false;
    }
}

// Returns at once when no listener thread is joinable, that is, when the server was never started
// or is already stopped. The listener is joined before the listening socket is closed, so accept
// never runs on a closed socket; the join may wait up to one accept slice.
void gstationServer::stop() {
    std::lock_guard serialised(startStop_);
    if (!listener_.joinable()) return;
    stopRequested_ = true;
    discovery_.stop();
    listener_.join();
    listening_.close();
    port_ = 0;
    // The connections are taken out under the list lock, so the goodbyes and closes below run
    // without holding it. Every goodbye is queued before any close, and all the closes share one
    // deadline. So stopping takes about goodbyeTime in total, not goodbyeTime for each peer.
    connectionList ending = connections_.withLocked([](connectionList& list) { return std::move(list); });
    for (const auto& connection : ending) connection->sayGoodbye();
    const auto deadline = fsocketStream::clock::now() + goodbyeTime;
    for (const auto& connection : ending) connection->close(deadline);
    ending.clear();  // joins each reader
}

// A failed accept is not fatal. reapEnded runs on every slice, even when no peer arrived, so ended
// connections are released within about one slice.
void gstationServer::listen() {
    while (!stopRequested_.load()) {
        std::unique_ptr<fsocketStream> stream;
        try {
            stream = listening_.accept(acceptSlice);
        } catch (fsocketError) {
            stream.reset();  // a fault of this socket: the next slice tries again
        }
        reapEnded();
        if (stream) admit(std::move(stream));
    }
}

// Beyond the limit a peer is closed at once, without a byte.
void gstationServer::admit(std::unique_ptr<fsocketStream> stream) {
    // The limit check and the insertion happen under one lock. Over the limit, the stream is never
    // moved, so it is dropped when this function's parameter goes. Ids come from nextId_, start at
    // 1 and only grow. start runs after the list lock is released.
    std::shared_ptr<gstationConnection> admitted;
    connections_.withLocked([&](connectionList& list) {
        if (list.size() >= settings_.connectionLimit) return;
        admitted = std::make_shared<gstationConnection>(*this, nextId_++, std::move(stream));
        list.push_back(admitted);
    });
    if (admitted) admitted->start();
}

// Ended connections are moved into the local list, so they are destroyed only when this function
// returns. That happens after the list lock is released, not while it is held.
void gstationServer::reapEnded() {
    connectionList ended;
    connections_.withLocked([&](connectionList& list) {
        std::erase_if(list, [&](const std::shared_ptr<gstationConnection>& connection) {
            if (!connection->hasEnded()) return false;
            ended.push_back(connection);
            return true;
        });
    });
}

size_t gstationServer::connectionCount() const {
    return connections_.withLocked([](const connectionList& list) { return list.size(); });
}

// Returns a shared_ptr copy, so the caller keeps the connection alive after the lock is released.
// It is null when no connection has that id.
std::shared_ptr<gstationConnection> gstationServer::find(uint64_t id) const {
    return connections_.withLocked([&](const connectionList& list) {
        for (const auto& connection : list) {
            if (connection->id() == id) return connection;
        }
        return std::shared_ptr<gstationConnection>();
    });
}

// f runs under the list lock. The documented lock order puts the security and status locks before
// the list lock, so f must not take either of them.
template <class F>
void gstationServer::forEachConnection(F&& f) const {
    connections_.withLocked([&](const connectionList& list) {
        for (const auto& connection : list) f(*connection);
    });
}

// One message per version in use, built once for all the peers of that version.
void gstationServer::stateChanged(gregister& changed, uint8_t opcode) {
    // Messages are cached by protocol version. For example, peers at versions 516, 516 and 517
    // cost two transmitState calls. Connections not yet taking changes are skipped. An empty
    // message is cached too, so it is neither rebuilt nor posted.
    std::map<uint32_t, std::vector<uint8_t>> messages;
    forEachConnection([&](gstationConnection& connection) {
        if (!connection.takesChanges()) return;
        const uint32_t version = connection.link().version();
        auto [message, fresh] = messages.try_emplace(version);
        if (fresh) {
            fmemoryStream bytes;
            bytes.setProtocolVersion(version);
            changed.transmitState(bytes, opcode);
            message->second = bytes.bytes();
        }
        if (!message->second.empty()) connection.link().outbox().post(message->second);
    });
}

void gstationServer::forwardEvent(const gloggedEvent& event) {
    std::map<uint32_t, std::vector<uint8_t>> records;
    forEachConnection([&](gstationConnection& connection) {
        // Connections without a finished handshake have no agreed version yet. Peers that asked
        // for alarms only get just alarmOn and alarmOff events.
        if (!connection.isHandshaken() || (connection.wantsOnlyAlarms() && !isAlarmEvent(event))) return;
        const uint32_t version = connection.link().version();
        auto [record, fresh] = records.try_emplace(version);
        if (fresh) {
            fmemoryStream bytes;
            bytes.setProtocolVersion(version);
            writeEventRecord(bytes, event);
            record->second = bytes.bytes();
        }
        connection.link().outbox().post(record->second);
    });
}

gstr gstationServer::placeText(const gsignOnSource& source) const {
    switch (source.place) {
    case gsignOnPlace::local: return gstr("local");
    case gsignOnPlace::uplink: return gstr(std::string_view("uplink " + source.port));
    case gsignOnPlace::remote: break;
    }
    // Searches a copy of the list taken under a brief lock. A remote source whose connection has
    // gone yields an empty place.
    for (const auto& connection : connections_.withLocked([](const connectionList& list) { return list; })) {
        if (connection->id() == source.connection) return gstr(std::string_view(connection->peer().text()));
    }
    return gstr("");
}

gsignOnStatusMessage gstationServer::statusFor(const gstationConnection& connection,
                                               const gsecurityStatus& status) const {
    gsignOnStatusMessage message;
    // With nobody signed on, the default message goes out: who::nobody and empty fields.
    if (!status.signedOn) return message;
    const gsignedOnUser& user = *status.signedOn;
    message.name = gstr(std::string_view(user.name));
    message.place = placeText(user.source);
    // Another source sees only the name and the place. The levels and the sign-on time go only to
    // the connection that signed on itself.
    if (user.source != gsignOnSource::remote(connection.id())) {
        message.signedOn = gsignOnStatusMessage::who::someoneElse;
        return message;
    }
    const gprivilegeLevels& levels = services_.security->levels();
    message.signedOn = gsignOnStatusMessage::who::you;
    message.level = uint8_t(user.level);
    message.acknowledgeLevel = uint8_t(levels.levelOf(gprivilege::acknowledge));
    message.controlLevel = uint8_t(levels.levelOf(gprivilege::control));
    message.since = geventTime::fromUnix(std::time_t(signedOnAt_.load()));
    return message;
}

// takeStatus and the first message happen under statusLock_, and statusChanged holds that lock for
// its whole loop. A change either finishes first, so latestStatus_ already holds it, or runs after
// takeStatus and then finds the connection following. No change is missed.
void gstationServer::followStatus(gstationConnection& connection) {
    std::lock_guard lock(statusLock_);
    connection.takeStatus();
    const gsignOnStatusMessage status = statusFor(connection, latestStatus_);
    connection.link().send([&](fbyteStream& out) { writeSignOnStatus(out, status); });
}

// Under the security lock: the status lock, the list lock and outboxes' locks
// come after it.
void gstationServer::statusChanged(const gsecurityStatus& before, const gsecurityStatus& after, gstatusCause cause) {
    std::lock_guard lock(statusLock_);
    latestStatus_ = after;
    // The time is stamped only for a sign-on, so other status changes keep the present user's
    // since.
    if (cause == gstatusCause::signOn) signedOnAt_ = int64_t(std::time(nullptr));
    const std::optional<gsignOnSource> newSource =
        after.signedOn ? std::optional(after.signedOn->source) : std::nullopt;
    const connectionList list = connections_.withLocked([](const connectionList& l) { return l; });
    for (const auto& connection : list) {
        const gsignOnSource here = gsignOnSource::remote(connection->id());
        gpeerLink& link = connection->link();
        // The accepted code goes only to the new user's own connection, and only if its version
        // knows it. It is written before that connection's status message.
        if (cause == gstatusCause::signOn && newSource == here && link.version() >= versionAuthentication) {
            link.send([](fbyteStream& out) { writeByte(out, codeAccepted); });
        }
        // A sign-off (no new source) forces nobody out. Peers older than versionLocalForcedOut get
        // the plain forcedOut code even when a local user replaced them.
        const bool forcedOut = before.signedOn && before.signedOn->source == here && newSource && newSource != here;
        if (forcedOut) {
            const bool byLocal = newSource->place == gsignOnPlace::local && link.version() >= versionLocalForcedOut;
            link.send([byLocal](fbyteStream& out) { writeByte(out, byLocal ? codeForcedOutLocally : codeForcedOut); });
        }
        if (!connection->takesStatus()) continue;
        const gsignOnStatusMessage status = statusFor(*connection, after);
        link.send([&](fbyteStream& out) { writeSignOnStatus(out, status); });
    }
}

// Without the security lock, on the newcomer's thread (for a remote newcomer, its
// connection's reader).
garbitration gstationServer::arbitrate(const gsignedOnUser& present, const gsignedOnUser& newcomer) {
    // For a remote newcomer, an unknown connection or a level not above the present one is
    // refused. The first attempt asks the peer to confirm (0x1C) and is refused, so only a
    // connection already confirming can replace the present user. A local present user is told in
    // a message box, which holds this reader thread until Ok.
    switch (newcomer.source.place) {
    case gsignOnPlace::remote: {
        const std::shared_ptr<gstationConnection> connection = find(newcomer.source.connection);
        if (!connection || newcomer.level <= present.level) return garbitration::refuse;
        if (!connection->isConfirming()) {
            connection->askConfirmation(gstr(std::string_view(newcomer.name)));
            return garbitration::refuse;
        }
        if (present.source.place == gsignOnPlace::local) {
            services_.station.services().operatorInterface.messageBox(forcedOutByRemote, gmessageButtons::Ok,
                                                                      gmessageIcon::Information);
        }
        return garbitration::replace;
    }
    case gsignOnPlace::local: {
        // A local newcomer is asked before replacing a remote user only. Any other pairing,
        // including every uplink newcomer, goes to the plain level arbiter.
        if (present.source.place != gsignOnPlace::remote) return glevelArbiter().arbitrate(present, newcomer);
        const char* question = newcomer.level > present.level ? higherFromRemote : equalFromRemote;
        const gmessageAnswer answer = services_.station.services().operatorInterface.messageBox(
            question, gmessageButtons::OkCancel, gmessageIcon::Question);
        return answer == gmessageAnswer::Ok ? garbitration::replace : garbitration::refuse;
    }
    case gsignOnPlace::uplink: break;
    }
    return glevelArbiter().arbitrate(present, newcomer);
}

}  // namespace korval
