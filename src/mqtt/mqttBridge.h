// gmqttBridge: publishes the running station to an MQTT broker: each register's
// state retained on its own topic, each logged event on the events topic, and the
// station's status ("online" once connected, "offline" as the will and at a clean
// stop). Read-only: it subscribes to nothing, so nothing the broker sends reaches
// the station.
//
// Design. Threads:
// - register changes arrive on the processing queue (the runtime's
//   gstationNetwork, which the bridge is put in front of, passing every call on
//   to the network service behind it). A change only notes the time and lists
//   its register's slot, once until it is published: the queue's cost per change
//   is a lookup and a flag, and the hand-over holds one entry per register at most;
// - the payloads are built on the queue too, where registers are whole: the
//   bridge's thread keeps one job posted at most, which builds those of the
//   listed registers it may publish now, in the order they were listed, and hands
//   them back under the bridge's lock; the thread publishes them meanwhile;
// - events arrive on the event log's writers (geventForwarder, passed on too)
//   into a bounded queue under the bridge's lock; when it is full the oldest is
//   dropped and counted, and one log line says how many once publishing resumes;
// - the bridge's thread makes the first connection (retried with back-off, its
//   failure logged once), then publishes register states, then events, keeping at
//   most `window` messages handed to libmosquitto and not yet written or
//   acknowledged;
// - libmosquitto's own network thread (mosquitto_loop_start) does the socket,
//   reconnects with back-off after a loss, and calls back: connected (status
//   "online", and every register listed again, so that a broker that lost its
//   retained states has the truth again), disconnected, message handed over.
// The queue never waits for the bridge: it takes the bridge's lock only to wake
// its thread when the first register is listed. Order: a register's states reach
// the broker in the order they changed, with states in between skipped while the
// broker is slow or away; events in the order logged.
#pragma once

#include <atomic>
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

    // Lists every register on the processing queue (waiting for it), then starts
    // connecting. Call after the runtime started, stop before it stops.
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
    // A register as the queue sees it: touched only on the processing queue.
    struct slot {
        gregister* reg;
        std::string topic;
        std::chrono::system_clock::time_point changedAt;
        bool listed = false;  // in listed_
    };
    struct outgoing {
        const std::string* topic;  // a slot's or the events topic: both outlive the bridge
        std::string payload;
        bool retained;
        int qos;
    };

    void run();
    bool connectFirst();
    // What may be published now, waiting for it; nothing once stopping. With
    // drainUntil (while stopping): what may be published before then, else nothing.
    std::vector<outgoing> take(const std::chrono::steady_clock::time_point* drainUntil);
    void publish(std::vector<outgoing>& batch);
    // On the queue: the slot of reg, made on first sight.
    slot& slotOf(gregister& reg);
    void list(slot& one, std::chrono::system_clock::time_point at);
    // On the queue: the payloads of up to room listed registers, in listing order.
    void buildListed(size_t room, std::vector<outgoing>& batch);
    void logLine(const std::string& text);
    // Publishes "offline", waits for it (and what is in flight) a moment, and ends
    // the connection and the network thread.
    void sayOffline();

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

    // The processing queue's side of the hand-over.
    std::unordered_map<const gregister*, size_t> slotIndex_;
    std::deque<slot> slots_;  // never moves a slot: topics are referred to while publishing
    slot* lastSlot_ = nullptr;  // a register that changes again is found at once
    std::deque<slot*> listed_;
    // Set by the queue when it lists a register, cleared by the job that empties
    // listed_: the bridge's thread reads it to know that a job is worth posting.
    std::atomic<bool> registersListed_{false};

    mutable std::mutex lock_;  // the bridge's side: everything below
    std::condition_variable wake_;
    std::deque<outgoing> built_;  // register states the queue built, to publish
    bool buildPosted_ = false;     // a build job waits for the queue or runs
    bool queueClosed_ = false;     // no job runs any more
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
