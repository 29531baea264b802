// The MQTT bridge against a real mosquitto on a free loopback port, watched by a
// subscriber of the test's own: retained states, changes and events in order, a
// broker that goes away and comes back, names that hold topic characters, and
// brokers that refuse the bridge.
#include <gtest/gtest.h>
#include <mosquitto.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "log/loggedEvent.h"
#include "mqtt/mqttBridge.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "support/mosquittoBroker.h"
#include "support/stationFixture.h"
#include "support/watchedEvents.h"

namespace korval {
namespace {

// One message as received: its topic, its payload copied into a string, and the broker's retain
// flag.
struct heardMessage {
    std::string topic, payload;
    bool retained;
};

// A client of the test's own that keeps everything it receives under a filter.
class subscriber {
public:
    // The this pointer given to mosquitto_new comes back as self in both callbacks, so the object
    // must stay in place while the client lives. The && chain stops at the first failed step and
    // leaves connected false. connected is set only after the broker acknowledges the
    // subscription, so nothing published after construction is missed.
    subscriber(uint16_t port, const std::string& filter) {
        mosquitto_lib_init();
        client_ = mosquitto_new(nullptr, true, this);
        // Runs on mosquitto's network thread. The payload is copied using its length because it is
        // not null-terminated and may hold any bytes.
        mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* message) {
            static_cast<subscriber*>(self)->heard.add(
                {message->topic, std::string(static_cast<const char*>(message->payload), size_t(message->payloadlen)),
                 message->retain});
        });
        mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<subscriber*>(self)->subscribed.add(true);
        });
        connected = mosquitto_connect(client_, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS &&
                    mosquitto_subscribe(client_, nullptr, filter.c_str(), 1) == MOSQ_ERR_SUCCESS &&
                    mosquitto_loop_start(client_) == MOSQ_ERR_SUCCESS && subscribed.waitForCount(1);
    }
    // Disconnecting first lets the network thread end by itself, since loop_stop without force
    // waits for it. Destroying the client last means no callback can reach this object after it is
    // gone.
    ~subscriber() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }
    // The last payload heard on topic, once one satisfies until.
    template <class Until>
    std::string waitOn(const std::string& topic, Until until) {
        // Each pass rescans everything heard so far and keeps the newest payload on topic. until
        // sees an empty string while the topic has not been heard yet.
        std::string last;
        heard.waitFor([&](const std::vector<heardMessage>& all) {
            for (const heardMessage& one : all) {
                if (one.topic == topic) last = one.payload;
            }
            return until(last);
        });
        return last;
    }
    // Works on a snapshot, so the network thread can keep adding while this reads. Payloads come
    // back in arrival order.
    std::vector<std::string> payloadsOn(const std::string& topic) {
        std::vector<std::string> payloads;
        for (const heardMessage& one : heard.snapshot()) {
            if (one.topic == topic) payloads.push_back(one.payload);
        }
        return payloads;
    }

    bool connected = false;
    test::watched<heardMessage> heard;
    test::watched<bool> subscribed;

private:
    mosquitto* client_ = nullptr;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds a predicate for waitOn. part is captured by value, so the predicate does not depend on
// the caller's string staying alive.
auto holding(const std::string& part) {
    return [part](const std::string& payload) { return contains(payload, part); };
}

class mqttBridgeTest : public test::stationFixture {
protected:
    // The station has four registers: a bistate with an alarm level, an analog in V with one
    // decimal, a string register, and a bistate whose name holds topic characters. Each test
    // starts its own broker before calling startBridge.
    void SetUp() override {
        ASSERT_EQ(load("BISTATE_REG DOOR\n  LEVEL ALARM\nEND\n"
                       "ANALOG_REG VOLTS\n  SET_UNITS NO, V\n  SET_DECIMALS NO, 1\nEND\n"
                       "STRING_REG NOTE\nEND\n"
                       "BISTATE_REG A#B/C+D\nEND\n",
                       "plant.stn")
                      .code,
                  gloadCode::ok);
        runtime = std::make_unique<gstationRuntime>(*station, gruntimeServices{events});
        runtime->start();
    }
    // The bridge was given the station and the runtime, so it goes first. The runtime is then
    // stopped with a zero wait.
    void TearDown() override {
        bridge.reset();
        runtime->stop(std::chrono::milliseconds(0));
    }
    // Resetting before make_unique destroys any earlier bridge before the new one is built.
    // Assigning directly would construct the new bridge while the old one is still alive. The
    // password is passed apart from the settings.
    void startBridge(uint16_t port, std::string user = {}, std::string password = {}) {
        gmqttSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.userName = std::move(user);
        bridge.reset();
        bridge = std::make_unique<gmqttBridge>(gmqttServices{*station, *runtime, bridgeLog}, settings, password);
        bridge->start();
    }
    // Register changes run as jobs on the runtime's queue, and the call waits until the job is
    // done. That wait is what lets setVolts capture value by reference.
    void onQueue(const std::function<void()>& change) { runtime->queue().postJob(change, gjobWait::untilDone); }
    void setVolts(double value) {
        onQueue([&] { station->registers().find(gstr("VOLTS"))->getAnalogSupplement()->store(value); });
    }
    // Counts the log lines that contain part, over a snapshot of what the bridge has logged so
    // far.
    size_t logged(const std::string& part) {
        const auto lines = bridgeLog.lines.snapshot();
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const test::loggedLine& line) {
            return contains(line.text, part);
        }));
    }

    // The topic root is the default prefix plus the station file name without its extension,
    // plant.stn giving plant.
    const std::string at = "korval/plant";
    test::watchedEventSink bridgeLog;
    std::unique_ptr<gstationRuntime> runtime;
    std::unique_ptr<gmqttBridge> bridge;
};

// States are set before the bridge starts, and early waits for the four initial publishes. late
// subscribes only afterwards, so everything it gets has to come from retained messages.
TEST_F(mqttBridgeTest, retainsEveryRegistersStateAndTheStatusForLateSubscribers) {
    test::runningBroker broker;
    ASSERT_TRUE(broker.ready());
    setVolts(47.25);
    onQueue([&] { station->registers().find(gstr("DOOR"))->getBistateSupplement()->setValue(true, true); });
    subscriber early(broker.port(), at + "/registers/#");
    startBridge(broker.port());
    ASSERT_TRUE(early.heard.waitForCount(4));  // every register published once

    subscriber late(broker.port(), at + "/#");
    ASSERT_TRUE(late.connected);
    const std::string volts = late.waitOn(at + "/registers/VOLTS", holding("47.25"));
    // The text has one decimal and the unit from the station file, while value keeps the full
    // 47.25.
    EXPECT_TRUE(contains(volts, "\"value\":47.25,\"text\":\"47.2 V\",\"noValue\":false")) << volts;
    const std::string door = late.waitOn(at + "/registers/DOOR", holding("\"value\":1"));
    EXPECT_TRUE(contains(door, "\"alarm\":true,\"acknowledged\":false,\"masked\":false,\"hidden\":false")) << door;
    EXPECT_TRUE(contains(late.waitOn(at + "/registers/NOTE", holding("value")), "\"value\":"));
    // The name's '#', '/' and '+' stay inside its level: a filter on one level finds it.
    subscriber oneLevel(broker.port(), at + "/registers/+");
    // With its characters escaped as %XX, the name stays in one level, so a single-level + filter
    // matches it; an unescaped / would split it across two levels.
    EXPECT_FALSE(oneLevel.waitOn(at + "/registers/A%23B%2FC%2BD", holding("value")).empty());
    EXPECT_EQ(late.waitOn(at + "/status", holding("online")), "online");
    for (const heardMessage& one : late.heard.snapshot()) EXPECT_TRUE(one.retained) << one.topic;

    // Stopping must replace the retained status with offline.
    bridge->stop();
    EXPECT_EQ(late.waitOn(at + "/status", holding("offline")), "offline");
}

TEST_F(mqttBridgeTest, publishesChangesAndEventsInOrder) {
    test::runningBroker broker;
    ASSERT_TRUE(broker.ready());
    subscriber watcher(broker.port(), at + "/#");
    ASSERT_TRUE(watcher.connected);
    startBridge(broker.port());
    // Waiting for the connection log line makes the changes and events below go out over a live
    // connection.
    ASSERT_TRUE(bridgeLog.waitForText("MQTT : connecté au courtier 127.0.0.1:" + std::to_string(broker.port())));
    // Each of the 50 rounds stores a new value and then forwards one event, both carrying the
    // round number.
    for (int i = 1; i <= 50; ++i) {
        setVolts(i);
        gloggedEvent event;
        event.time = {12, 13, 2026, 15, 0, 0};
        event.type = 5;
        event.text = gstr(std::string_view("event " + std::to_string(i)));
        bridge->forwardEvent(event);
    }
    watcher.waitOn(at + "/registers/VOLTS", holding("\"value\":50,"));
    watcher.waitOn(at + "/events", holding("event 50\""));

    // States may be skipped while the broker is slow, never reordered; events are all there.
    double before = -1;
    for (const std::string& payload : watcher.payloadsOn(at + "/registers/VOLTS")) {
        if (contains(payload, "\"value\":null")) continue;  // before the first change
        const double value = std::stod(payload.substr(payload.find(':') + 1));
        EXPECT_GT(value, before) << payload;
        before = value;
    }
    EXPECT_EQ(before, 50);
    // Unlike states, every event must arrive, in order. The time is written in ISO form with Z,
    // and type 5 is sent as kind R.
    const std::vector<std::string> events = watcher.payloadsOn(at + "/events");
    ASSERT_EQ(events.size(), 50u);
    for (int i = 1; i <= 50; ++i) {
        EXPECT_EQ(events[size_t(i - 1)], "{\"time\":\"2026-12-13T15:00:00Z\",\"kind\":\"R\",\"text\":\"event " +
                                             std::to_string(i) + "\"}");
    }
}

TEST_F(mqttBridgeTest, sendsTheLatestStatesAgainWhenTheBrokerComesBack) {
    test::runningBroker broker;
    ASSERT_TRUE(broker.ready());
    startBridge(broker.port());
    ASSERT_TRUE(bridgeLog.waitForText("MQTT : connecté au courtier 127.0.0.1:" + std::to_string(broker.port())));
    broker.stop();  // nothing persisted: its retained states are gone
    ASSERT_TRUE(bridgeLog.waitForText("MQTT : connexion au courtier 127.0.0.1:" + std::to_string(broker.port()) +
                                      " perdue, nouvel essai en arrière-plan"));
    // These changes happen while the broker is down. After the restart a new subscriber must still
    // see 55, the latest value, so the bridge publishes its latest states again.
    for (int i = 40; i <= 55; ++i) setVolts(i);
    ASSERT_TRUE(broker.start());

    subscriber after(broker.port(), at + "/#");
    ASSERT_TRUE(after.connected);
    EXPECT_TRUE(contains(after.waitOn(at + "/registers/VOLTS", holding("55")), "\"value\":55,"));
    EXPECT_FALSE(after.waitOn(at + "/registers/DOOR", holding("value")).empty());
    EXPECT_EQ(after.waitOn(at + "/status", holding("online")), "online");
}

TEST_F(mqttBridgeTest, logsAnAbsentBrokerOnceAndConnectsWhenItComes) {
    // The broker gets a port but is not started, so the bridge's connection is refused.
    test::runningBroker broker({.user = {}, .password = {}, .start = false});
    startBridge(broker.port());
    ASSERT_TRUE(bridgeLog.waitForText("MQTT : le courtier 127.0.0.1:" + std::to_string(broker.port()) +
                                      " est injoignable (Connection refused), nouvel essai en arrière-plan"));
    // The wait leaves room for two retries; the unreachable line must still appear only once.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));  // two retries
    EXPECT_EQ(logged("injoignable"), 1u);
    ASSERT_TRUE(broker.start());
    subscriber watcher(broker.port(), at + "/#");
    EXPECT_FALSE(watcher.waitOn(at + "/registers/VOLTS", holding("value")).empty());
}

// The broker requires a user and password. With the wrong password the refusal is logged once
// across retries and the bridge stays disconnected. A new bridge with the right one then connects.
TEST_F(mqttBridgeTest, logsRefusedCredentialsOnceAndKeepsTrying) {
    test::runningBroker broker({.user = "station", .password = "right", .start = true});
    ASSERT_TRUE(broker.ready());
    startBridge(broker.port(), "station", "wrong");
    ASSERT_TRUE(bridgeLog.lines.waitFor([](const std::vector<test::loggedLine>& lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [](const test::loggedLine& line) { return contains(line.text, "refuse la connexion"); });
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));  // two retries
    EXPECT_EQ(logged("refuse la connexion"), 1u);
    EXPECT_FALSE(bridge->connected());

    startBridge(broker.port(), "station", "right");
    EXPECT_TRUE(bridgeLog.waitForText("MQTT : connecté au courtier 127.0.0.1:" + std::to_string(broker.port())));
}

}  // namespace
}  // namespace korval
