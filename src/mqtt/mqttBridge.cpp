// gmqttBridge: the hand-over, the bridge's thread and libmosquitto's callbacks.
#include "mqtt/mqttBridge.h"

#include <mosquitto.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "mqtt/mqttPayloads.h"
#include "platform/eventSink.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"

namespace korval {

namespace {

// Reconnection delays, used both by libmosquitto and by connectFirst: 1 s doubling to at most 30
// s, so 1, 2, 4, 8, 16, 30, 30 s.
constexpr std::chrono::seconds firstRetry{1};
constexpr std::chrono::seconds longestRetry{30};
// What stop waits for the pending messages and the "offline" status.
constexpr std::chrono::seconds drainTime{1};
// Caps the messages of one take and of one build job.
constexpr size_t batchSize = 256;
const std::string online = "online";

// The time of a change, to a few milliseconds: the coarse clock costs the queue
// next to nothing.
std::chrono::system_clock::time_point changeTime() {
    // The coarse realtime clock, turned into a system_clock time point from its seconds plus
    // nanoseconds.
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}
// Sent as the last will and again by sayOffline on stop, both retained.
const std::string offline = "offline";

// mosquitto_lib_init runs once per process, however many bridges are built.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string stationNameOf(const gstation& station, const gmqttSettings& settings) {
    // An empty setting names the station after its file.
    return settings.stationName.empty() ? stationTopicName(station.fileName()) : settings.stationName;
}

}  // namespace

// next_ keeps the network handler attached before, which receives every state change first and
// which the destructor puts back.
gmqttBridge::gmqttBridge(gmqttServices services, gmqttSettings settings, std::string password)
    : services_(services), next_(services.network), settings_(std::move(settings)), password_(std::move(password)),
      topics_(settings_.prefix, stationNameOf(services.station, settings_)), eventsTopic_(topics_.events()),
      statusTopic_(topics_.status()) {
    initLibrary();
    const std::string clientId =
        settings_.clientId.empty() ? "korval-" + stationNameOf(services.station, settings_) : settings_.clientId;
    // Clean session, with this as user data so the static callbacks can find the bridge.
    client_ = mosquitto_new(clientId.c_str(), true, this);
    if (!client_) throw std::runtime_error("mosquitto_new: " + std::string(std::strerror(errno)));
    mosquitto_connect_callback_set(client_, onConnect);
    mosquitto_disconnect_callback_set(client_, onDisconnect);
    mosquitto_publish_callback_set(client_, onPublish);
    mosquitto_reconnect_delay_set(client_, unsigned(firstRetry.count()), unsigned(longestRetry.count()), true);
    // Set before any connection: if the link drops without a clean disconnect, the broker
    // publishes the retained "offline" itself.
    mosquitto_will_set(client_, statusTopic_.c_str(), int(offline.size()), offline.data(), settings_.qos, true);
    if (!settings_.userName.empty()) {
        // A user name without a password sends none rather than an empty one.
        mosquitto_username_pw_set(client_, settings_.userName.c_str(), password_.empty() ? nullptr : password_.c_str());
    }
    // From here the runtime reports register changes to stateChanged.
    services_.runtime.attachNetwork(this);
}

gmqttBridge::~gmqttBridge() {
    // Stopped first so no thread or callback uses the client once it is destroyed.
    stop();
    services_.runtime.attachNetwork(next_);
    mosquitto_destroy(client_);
}

void gmqttBridge::start() {
    // untilDone makes every slot exist before the thread starts; the slot tables carry no lock,
    // and this job, the build jobs and the relisting job on connection all run on the runtime's
    // queue.
    services_.runtime.queue().postJob(
        [this] {
            const auto now = std::chrono::system_clock::now();
            // Every register gets its slot and the time it is known from; the
            // connection lists them all, so the first one does not publish twice.
            services_.station.registers().forEach([&](gregister& reg) { slotOf(reg).changedAt = now; });
        },
        gjobWait::untilDone);
    thread_ = std::thread([this] { run(); });
}

void gmqttBridge::stop() {
    {
        std::lock_guard hold(lock_);
        // A second call, such as the destructor's after an explicit stop, returns at once.
        if (stopping_) return;
        stopping_ = true;
    }
    // Wakes the thread from take's wait or from connectFirst's delay.
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // looping_ is set only by the thread just joined, so it is read here without the lock.
    if (looping_) sayOffline();
    // The jobs of the bridge's thread and of a connection have run once this one
    // has (or the queue is closed and they never will).
    services_.runtime.queue().postJob([] {}, gjobWait::untilDone);
}

void gmqttBridge::sayOffline() {
    {
        std::unique_lock hold(lock_);
        // Counted only when connected, since only then can onPublish bring the count back down.
        if (connected_) ++inFlight_;
    }
    if (mosquitto_publish(client_, nullptr, statusTopic_.c_str(), int(offline.size()), offline.data(), settings_.qos,
                          true) == MOSQ_ERR_SUCCESS) {
        std::unique_lock hold(lock_);
        // Waits at most drainTime for every message in flight, this status included, or for the
        // connection to drop.
        wake_.wait_for(hold, drainTime, [this] { return inFlight_ == 0 || !connected_; });
    }
    mosquitto_disconnect(client_);
    // Not forced: the network thread ends by itself after the disconnect.
    mosquitto_loop_stop(client_, false);
    looping_ = false;
}

bool gmqttBridge::connected() const {
    std::lock_guard hold(lock_);
    return connected_;
}

void gmqttBridge::stateChanged(gregister& changed, uint8_t opcode) {
    if (next_) next_->stateChanged(changed, opcode);
    // The coarse time stamp is the one the register's payload will carry.
    list(slotOf(changed), changeTime());
}

gmqttBridge::slot& gmqttBridge::slotOf(gregister& reg) {
    // A register changing again and again is found without a map lookup.
    if (lastSlot_ && lastSlot_->reg == &reg) return *lastSlot_;
    // A new slot's index is the current size, as it is the slot appended next.
    auto [where, added] = slotIndex_.try_emplace(&reg, slots_.size());
    if (added) slots_.push_back({&reg, topics_.registerTopic(reg.name().view()), {}, false});
    lastSlot_ = &slots_[where->second];
    return *lastSlot_;
}

void gmqttBridge::list(slot& one, std::chrono::system_clock::time_point at) {
    one.changedAt = at;
    // Already listed: it is published once, with the newest time.
    if (one.listed) return;
    one.listed = true;
    listed_.push_back(&one);
    // Only the change that turns registersListed_ on wakes the thread; later ones find it already
    // set.
    if (registersListed_.exchange(true)) return;
    // Under the lock, so that the bridge's thread cannot miss it between its test
    // and its wait.
    { std::lock_guard hold(lock_); }
    wake_.notify_one();
}

// Runs on the queue; each payload is written from the register's state at that moment, and
// clearing listed lets a later change list it again.
void gmqttBridge::buildListed(size_t room, std::vector<outgoing>& batch) {
    while (batch.size() < room && !listed_.empty()) {
        slot& one = *listed_.front();
        listed_.pop_front();
        one.listed = false;
        outgoing message{&one.topic, {}, true, settings_.qos};
        writeRegisterPayload(message.payload, *one.reg, one.changedAt);
        batch.push_back(std::move(message));
    }
    // Left on while registers remain, so take posts another build job.
    if (listed_.empty()) registersListed_ = false;
}

void gmqttBridge::forwardEvent(const gloggedEvent& event) {
    if (services_.forwarder) services_.forwarder->forwardEvent(event);
    // Built before the lock is taken.
    std::string payload = eventPayload(event);
    std::lock_guard hold(lock_);
    // Bounded at eventLimit by dropping the oldest; take logs how many.
    if (events_.size() >= eventLimit) {
        events_.pop_front();
        ++droppedEvents_;
    }
    events_.push_back(std::move(payload));
    wake_.notify_one();
}

void gmqttBridge::logLine(const std::string& text) {
    services_.log.logEvent(geventKind::station, "MQTT : " + text);
}

bool gmqttBridge::connectFirst() {
    const std::string broker = settings_.host + ":" + std::to_string(settings_.port);
    // A failed TLS setup ends the bridge's work: it never connects.
    if (!settings_.caFile.empty() &&
        mosquitto_tls_set(client_, settings_.caFile.c_str(), nullptr, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
        logLine("le fichier d'autorités TLS " + settings_.caFile + " ne peut être lu, rien n'est publié");
        return false;
    }
    auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(firstRetry);
    bool logged = false;
    for (;;) {
        const int code = mosquitto_connect_async(client_, settings_.host.c_str(), settings_.port,
                                                 settings_.keepAliveSeconds);
        // Only a failure to start connecting repeats here; once started, the network loop
        // reconnects by itself.
        if (code == MOSQ_ERR_SUCCESS) break;
        // Logged once per start, not at every retry.
        if (!logged) {
            logged = true;
            const std::string why = code == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(code);
            logLine("le courtier " + broker + " est injoignable (" + why + "), nouvel essai en arrière-plan");
        }
        std::unique_lock hold(lock_);
        // True as soon as stop sets stopping_, which abandons the connection.
        if (wake_.wait_for(hold, delay, [this] { return stopping_; })) return false;
        // 1000, 2000, 4000 ms and so on, capped at 30000 ms.
        delay = std::min<std::chrono::milliseconds>(delay * 2, longestRetry);
    }
    if (mosquitto_loop_start(client_) != MOSQ_ERR_SUCCESS) {
        logLine("le fil réseau ne démarre pas, rien n'est publié");
        return false;
    }
    looping_ = true;
    return true;
}

void gmqttBridge::run() {
    if (!connectFirst()) return;
    for (;;) {
        // Empty only once stop is asked.
        std::vector<outgoing> batch = take(nullptr);
        if (batch.empty()) break;
        publish(batch);
    }
    // After stop, whatever is ready is still sent for up to drainTime.
    const auto until = std::chrono::steady_clock::now() + drainTime;
    for (;;) {
        std::vector<outgoing> batch = take(&until);
        if (batch.empty()) break;
        publish(batch);
    }
}

std::vector<gmqttBridge::outgoing> gmqttBridge::take(const std::chrono::steady_clock::time_point* drainUntil) {
    std::vector<outgoing> batch;
    uint64_t dropped = 0;
    {
        std::unique_lock hold(lock_);
        for (;;) {
            // In the drain phase stopping_ is ignored; the deadline ends it instead.
            if (stopping_ && !drainUntil) return batch;
            // window bounds the messages published but not yet acknowledged.
            const bool room = connected_ && inFlight_ < window;
            // One build job at a time: the queue builds the next states while
            // this thread publishes those it built before.
            if (room && !buildPosted_ && registersListed_ && !queueClosed_) {
                const size_t wanted = std::min<size_t>(batchSize, size_t(window - inFlight_));
                buildPosted_ = true;
                // lock_ is released while posting, since the job takes lock_ itself.
                hold.unlock();
                const bool posted = services_.runtime.queue().postJob([this, wanted] {
                    std::vector<outgoing> states;
                    buildListed(wanted, states);
                    {
                        std::lock_guard built(lock_);
                        for (outgoing& state : states) built_.push_back(std::move(state));
                        buildPosted_ = false;
                    }
                    wake_.notify_all();
                });
                hold.lock();
                // A closed queue builds nothing more; the listed registers stay unpublished.
                if (!posted) {
                    queueClosed_ = true;
                    buildPosted_ = false;
                }
                // Checks again with buildPosted_ set, so the thread now takes what is ready or
                // waits for the build.
                continue;
            }
            if (room && (!built_.empty() || !events_.empty())) break;
            if (!drainUntil) {
                // Woken by list, forwardEvent, a finished build, the callbacks and stop.
                wake_.wait(hold);
            } else if (!connected_ || (!buildPosted_ && built_.empty() && events_.empty() &&
                                       (!registersListed_ || queueClosed_)) ||
                       wake_.wait_until(hold, *drainUntil) == std::cv_status::timeout) {
                // The drain ends on disconnection, when nothing is left to send or build, or at
                // the deadline.
                return batch;
            }
        }
        // States first, then events: with room for 10, 4 built states and 20 events give 4 states
        // and 6 events.
        const size_t room = std::min<size_t>(batchSize, size_t(window - inFlight_));
        while (batch.size() < room && !built_.empty()) {
            batch.push_back(std::move(built_.front()));
            built_.pop_front();
        }
        while (batch.size() < room && !events_.empty()) {
            // Events are not retained and always go with QoS 1.
            batch.push_back({&eventsTopic_, std::move(events_.front()), false, 1});
            events_.pop_front();
        }
        // Counted before publishing, so acknowledgments that come back at once find them counted.
        inFlight_ += int(batch.size());
        // The dropped count is taken and reset under the lock, then logged outside it.
        std::swap(dropped, droppedEvents_);
    }
    if (dropped > 0) {
        logLine(std::to_string(dropped) + " événements les plus anciens n'ont pas été publiés (file d'attente pleine)");
    }
    return batch;
}

void gmqttBridge::publish(std::vector<outgoing>& batch) {
    std::vector<std::string> unsentEvents;
    // Each failed message gives back its in-flight place.
    for (outgoing& message : batch) {
        const int code = mosquitto_publish(client_, nullptr, message.topic->c_str(), int(message.payload.size()),
                                           message.payload.data(), message.qos, message.retained);
        if (code == MOSQ_ERR_SUCCESS) continue;
        // A register is sent again on reconnection; an event is kept for it.
        if (!message.retained) unsentEvents.push_back(std::move(message.payload));
        std::lock_guard hold(lock_);
        inFlight_ = std::max(0, inFlight_ - 1);
    }
    if (unsentEvents.empty()) return;
    std::lock_guard hold(lock_);
    // Put back in reverse so the failed events keep their order ahead of newer ones; the overflow
    // is then dropped from the oldest.
    for (auto event = unsentEvents.rbegin(); event != unsentEvents.rend(); ++event) {
        events_.push_front(std::move(*event));
    }
    while (events_.size() > eventLimit) {
        events_.pop_front();
        ++droppedEvents_;
    }
}

void gmqttBridge::onConnect(mosquitto* client, void* self, int code) {
    // Runs on libmosquitto's network thread.
    auto& bridge = *static_cast<gmqttBridge*>(self);
    const std::string broker = bridge.settings_.host + ":" + std::to_string(bridge.settings_.port);
    // A nonzero code is the broker's refusal; it is logged once until a connection succeeds.
    if (code != 0) {
        bool first = false;
        {
            std::lock_guard hold(bridge.lock_);
            first = !bridge.refusalLogged_;
            bridge.refusalLogged_ = true;
        }
        if (first) {
            bridge.logLine("le courtier " + broker + " refuse la connexion (" + mosquitto_connack_string(code) +
                           "), nouvel essai en arrière-plan");
        }
        return;
    }
    // The retained "online" replaces the will's "offline".
    mosquitto_publish(client, nullptr, bridge.statusTopic_.c_str(), int(online.size()), online.data(),
                      bridge.settings_.qos, true);
    {
        std::lock_guard hold(bridge.lock_);
        bridge.connected_ = true;
        bridge.refusalLogged_ = false;
        // Messages of the last connection were lost with it, without callbacks;
        // the status just sent is the one outstanding.
        bridge.inFlight_ = 1;
    }
    bridge.wake_.notify_all();
    // Every register is listed again on the queue with its last change time, so each connection
    // republishes all states.
    bridge.services_.runtime.queue().postJob([&bridge] {
        for (slot& one : bridge.slots_) bridge.list(one, one.changedAt);
    });
    bridge.logLine("connecté au courtier " + broker);
}

void gmqttBridge::onDisconnect(mosquitto*, void* self, int code) {
    auto& bridge = *static_cast<gmqttBridge*>(self);
    bool lost = false;
    {
        std::lock_guard hold(bridge.lock_);
        // Logged only for an unexpected drop of a live connection, not during stop or after a
        // refused attempt.
        lost = bridge.connected_ && !bridge.stopping_ && code != 0;
        bridge.connected_ = false;
    }
    bridge.wake_.notify_all();
    if (lost) {
        bridge.logLine("connexion au courtier " + bridge.settings_.host + ":" + std::to_string(bridge.settings_.port) +
                       " perdue, nouvel essai en arrière-plan");
    }
}

void gmqttBridge::onPublish(mosquitto*, void* self, int) {
    auto& bridge = *static_cast<gmqttBridge*>(self);
    {
        std::lock_guard hold(bridge.lock_);
        // Kept at zero or above, as inFlight_ is reset at each connection.
        bridge.inFlight_ = std::max(0, bridge.inFlight_ - 1);
    }
    // Wakes take, waiting for room, and sayOffline, waiting for the drain.
    bridge.wake_.notify_all();
}

}  // namespace korval
