// gstationServer: the station computer's side of the remote station protocol. It
// listens for remote computers, serves each monitoring connection (handshake by
// version, state transfer, pushed register changes and events, sign-on by
// challenge and digest with the arbitration between users, acknowledgement and
// remote commands at the privilege of the signed-on source), and runs the
// remote requests of connection kinds 4 and 5.
//
// Design. Threads:
// - the discovery responder's thread answers probes on the listening address
//   and port (UDP), from start to stop;
// - the listener thread accepts peers (in slices of 200 ms, so that it sees its
//   stop request), closes at once those beyond the connection limit, starts one
//   gstationConnection per peer and joins the connections that have ended;
// - each connection has a reader thread (its handshake and receive loop) and the
//   writer thread of its outbox (fsocketOutbox). Every message to a peer is built
//   whole in memory and queued on that outbox: no thread that pushes ever waits
//   for a peer, and a peer that does not read is dropped when its outbox fills;
// - register changes arrive on the processing queue (gstationNetwork), events on
//   the event log's writers (geventForwarder), sign-on changes under the security
//   lock (gsecurityListener); each queues a message to every connection concerned.
// Order: the state transfer is written on the processing queue, and that same job
// lets register changes through to the connection, so a peer gets every change
// after the state it changes and none twice; a connection's first status message
// and the status changes are written under one lock, so none is missed. Locks are
// taken security lock, then the status lock, then the connection list lock
// (connections_), then an outbox's lock.
// Reaching the station: operator actions through goperatorOperations with the
// connection's source (goperationSource::remote), programs as thread tasks whose
// answers and end are written to the requesting peer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/gguarded.h"
#include "log/logOutlets.h"
#include "net/discoveryResponder.h"
#include "net/listeningSocket.h"
#include "remote/serverSettings.h"
#include "remote/stationMessages.h"
#include "runtime/stationNetwork.h"
#include "users/security.h"

namespace korval {

class gstation;
class gstationRuntime;
class gstationConnection;
class sclThreadConsole;

struct gserverServices {
    gstation& station;
    gstationRuntime& runtime;
    // Users, levels and the network options; null: remote computers may monitor,
    // nobody signs on, no remote request runs.
    gsecurity* security = nullptr;
    // Given to remote request tasks, whose console statements are forbidden and
    // whose errors go back to the peer.
    sclThreadConsole& programConsole;
};

class gstationServer final : public gstationNetwork, public geventForwarder,
                             private gsecurityListener, private gsignOnArbiter {
public:
    // Attaches itself to the runtime and the security (listener and arbiter); the
    // event log's forwarder is the caller's to set. Listens only once started.
    gstationServer(gserverServices services, gserverSettings settings);
    ~gstationServer() override;  // stops, then detaches
    gstationServer(const gstationServer&) = delete;
    gstationServer& operator=(const gstationServer&) = delete;

    // startListening: binds, listens and starts the listener thread and the
    // discovery responder. Throws fsocketError when the port cannot be bound.
    void start();
    // stopListening: ends the listener and the discovery responder, tells every handshaken peer of version 516
    // or more that the station stops (0x51), and closes every connection.
    void stop();
    // The port listened on (the one the system chose for port 0); 0 when stopped.
    uint16_t port() const { return port_.load(); }
    size_t connectionCount() const;

    // gstationNetwork: register changes, STARTNET, STOPNET, NETUP%.
    void stateChanged(gregister& changed, uint8_t opcode) override;
    bool startService() override;
    void stopService() override { stop(); }
    bool isServing() const override { return port() != 0; }
    // geventForwarder.
    void forwardEvent(const gloggedEvent& event) override;

private:
    friend class gstationConnection;
    using connectionList = std::vector<std::shared_ptr<gstationConnection>>;

    void listen();
    void admit(std::unique_ptr<fsocketStream> stream);
    void reapEnded();
    std::shared_ptr<gstationConnection> find(uint64_t id) const;
    // From now on connection is sent every change of the sign-on status, after the
    // status of this moment.
    void followStatus(gstationConnection& connection);
    // The sign-on status message as connection sees it.
    gsignOnStatusMessage statusFor(const gstationConnection& connection, const gsecurityStatus& status) const;
    gstr placeText(const gsignOnSource& source) const;
    // Calls f for each connection in the list, under the list lock.
    template <class F>
    void forEachConnection(F&& f) const;

    void statusChanged(const gsecurityStatus& before, const gsecurityStatus& after, gstatusCause cause) override;
    garbitration arbitrate(const gsignedOnUser& present, const gsignedOnUser& newcomer) override;

    gserverServices services_;
    const gserverSettings settings_;
    const gnetworkOptions options_;
    _fsocket listening_;
    std::atomic<uint16_t> port_{0};
    std::atomic<bool> stopRequested_{false};
    std::mutex startStop_;  // start and stop, one at a time
    mutable gguarded<connectionList> connections_;
    std::atomic<uint64_t> nextId_{1};
    std::atomic<int64_t> signedOnAt_{0};  // when the present user signed on (Unix time)
    // The status as the security last told it, and the connections' first status
    // messages: both under statusLock_ (after the security lock, before the list's).
    std::mutex statusLock_;
    gsecurityStatus latestStatus_;
    std::thread listener_;
    gdiscoveryResponder discovery_;
};

}  // namespace korval
