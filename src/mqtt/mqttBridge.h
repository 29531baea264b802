// gmqttBridge: publishes the running station to an MQTT broker: each register's
// state retained on its own topic, each logged event on the events topic, and the
// station's status ("online" once connected, "offline" as the will and at a clean
// stop). Read-only: it subscribes to nothing, so nothing the broker sends reaches
// the station.
//
// Design. Threads:
// - register changes arrive on the processing queue (the runtime's
//   gstationNetwork, which the bridge is put in front of, passing every call on
//   to the network service behind it); each builds the register's payload and
//   leaves it in the register's slot, the latest state only, so the hand-over
//   holds at most one payload per register;
// - events arrive on the event log's writers (geventForwarder, passed on too)
//   into a bounded queue; when it is full the oldest is dropped and counted, and
//   one log line says how many once publishing resumes;
// - the bridge's thread makes the first connection (retried with back-off, its
//   failure logged once), then publishes: changed registers in the order they
//   first changed, then events, at most `window` messages not yet handed to the
//   broker; it never waits for the broker with the hand-over's lock held;
// - libmosquitto's own network thread (mosquitto_loop_start) does the socket,
//   reconnects with back-off after a loss, and calls back: connected (status
//   "online", every register marked to be sent again, so that a broker that lost
//   its retained states has the truth again), disconnected, message handed over.
// The queue and the log's writers only take the hand-over's lock for a swap or a
// push: publishing never blocks them. Order: a register's states reach the broker
// in the order they changed, with states in between skipped while the broker is
// slow or away; events in the order logged.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "log/logOutlets.h"
#include "mqtt/mqttSettings.h"
#include "mqtt/mqttTopics.h"
#include "runtime/stationNetwork.h"

struct mosquitto;
struct mosquitto_message;

namespace korval {

class gstation;
class gstationRuntime;
class geventSink;

struct gmqttServices {
    gstation& station;
    gstationRuntime& runtime;
    geventSink& log;  // the bridge's own messages
    // Where register changes, STARTNET, STOPNET, NETUP% and events go on to; null
    // for none.
    gstationNetwork* network = nullptr;
    geventForwarder* forwarder = nullptr;
};

class gmqttBridge final : public gstationNetwork, public geventForwarder {
public:
    // Events beyond this wait while the broker is away: the oldest are dropped.
    static constexpr size_t eventLimit = 10000;
    // Messages handed to libmosquitto and not yet written or acknowledged.
    static constexpr int window = 1000;

    // Attaches itself to the runtime in front of services.network; the event
    // log's forwarder is the caller's to set. password: from the password file.
    gmqttBridge(gmqttServices services, gmqttSettings settings, std::string password = {});
    ~gmqttBridge() override;  // stops, then gives the runtime back its network
    gmqttBridge(const gmqttBridge&) = delete;
    gmqttBridge& operator=(const gmqttBridge&) = delete;

    // Takes every register's state on the processing queue (waiting for it), then
    // starts connecting. Call after the runtime started.
    void start();
    // Publishes what is pending (for a second at most), then "offline", and
    // disconnects. Stopping twice does nothing more.
    void stop();
    const gmqttTopics& topics() const { return topics_; }
    bool connected() const;

    // gstationNetwork.
    void stateChanged(gregister& changed, uint8_t opcode) override;
    bool startService() override { return next_ ? next_->startService() : false; }
    void stopService() override {
        if (next_) next_->stopService();
    }
    bool isServing() const override { return next_ && next_->isServing(); }
    // geventForwarder.
    void forwardEvent(const gloggedEvent& event) override;

private:
    struct slot {
        std::string topic;
        std::string payload;
        bool pending = false;  // listed in changed_
    };
    struct outgoing {
        const std::string* topic;  // a slot's or the events topic: both outlive the bridge's thread
        std::string payload;
        bool retained;
        int qos;
    };

    void run();
    bool connectFirst();
    // Takes what may be published now, waiting for it; nothing once stopping. With
    // drainUntil (while stopping): what may be published before then, else nothing.
    std::vector<outgoing> take(const std::chrono::steady_clock::time_point* drainUntil);
    void publish(std::vector<outgoing>& batch);
    void storeState(gregister& reg, std::chrono::system_clock::time_point at);
    void logLine(const std::string& text);

    static void onConnect(mosquitto* client, void* self, int code);
    static void onDisconnect(mosquitto* client, void* self, int code);
    static void onPublish(mosquitto* client, void* self, int mid);

    gmqttServices services_;
    gstationNetwork* next_;
    const gmqttSettings settings_;
    const std::string password_;
    const gmqttTopics topics_;
    const std::string eventsTopic_;
    const std::string statusTopic_;
    mosquitto* client_ = nullptr;

    mutable std::mutex lock_;  // the hand-over: everything below
    std::condition_variable wake_;
    std::unordered_map<const gregister*, size_t> slotOf_;
    std::deque<slot> slots_;  // never moves a slot: topics are referred to while publishing
    std::deque<size_t> changed_;
    std::deque<std::string> events_;
    uint64_t droppedEvents_ = 0;
    int inFlight_ = 0;
    bool connected_ = false;
    bool stopping_ = false;
    bool refusalLogged_ = false;  // until the next connection

    bool looping_ = false;  // the network thread runs (the bridge's thread's, then stop's)
    std::thread thread_;
};

}  // namespace korval
