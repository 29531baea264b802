// The MQTT bridge against a local mosquitto, with one register changing as fast as
// the processing queue allows. Publishing: the register's states counted by a
// subscriber, against a plain libmosquitto loop publishing the same payload with
// the same window of messages in flight while the queue changes the register
// without the bridge (target at least 0.8x). The queue: the processor time of its
// thread per change with the bridge attached and without (rate with over rate
// without, target at least 0.9x). Rounds of each alternate, so that the load of
// the machine weighs on both alike; the medians are compared.
#include <benchmark/benchmark.h>
#include <mosquitto.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchHome.h"
#include "mqtt/mqttBridge.h"
#include "mqtt/mqttPayloads.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registers/analogSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"
#include "support/mosquittoBroker.h"

namespace {

using namespace korval;
using clock_type = std::chrono::steady_clock;

// The length of each publishing round, for both the bridge and the plain loop.
constexpr std::chrono::milliseconds roundTime{1500};
// Each posted job makes this many changes, so posting and waiting weigh little against the changes
// themselves.
constexpr int changesPerJob = 200;

// Besides the station and runtime, the fixture holds the local broker and the single analog
// register every round changes.
struct benchStation {
    std::filesystem::path home;
    std::unique_ptr<gsettingsStore> settings;
    gconsoleOperator ui;
    gnullEventSink events;
    std::unique_ptr<gstation> station;
    std::unique_ptr<gstationRuntime> runtime;
    std::unique_ptr<test::runningBroker> broker;
    gregister* changing = nullptr;
};
// main sets this only once the broker is ready; counter, changer and both rounds read it.
benchStation* fixture = nullptr;

// Called inside the queued job, so it measures the queue thread, not the thread that posted the
// job.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Counts what the broker delivers on one topic.
class counter {
public:
    // Subscribes on its own client and loop thread. The 200 ms sleep is the time allowed for the
    // subscription to take effect; whether it did is not checked.
    explicit counter(const std::string& topic) {
        client_ = mosquitto_new(nullptr, true, this);
        // A capture-free lambda converts to the plain function pointer libmosquitto expects; the
        // object reaches it as self, passed to mosquitto_new.
        mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message*) {
            static_cast<counter*>(self)->count.fetch_add(1, std::memory_order_relaxed);
        });
        mosquitto_connect(client_, "127.0.0.1", fixture->broker->port(), 60);
        mosquitto_subscribe(client_, nullptr, topic.c_str(), 0);
        mosquitto_loop_start(client_);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // subscribed
    }
    // Disconnects before stopping the loop thread and only then destroys the client, so the
    // callback cannot run on a freed counter.
    ~counter() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }
    // Atomic because the libmosquitto loop thread increments it while the benchmark thread reads
    // it.
    std::atomic<uint64_t> count{0};

private:
    mosquitto* client_ = nullptr;
};

// Changes the register on the queue, changesPerJob at a time, until told to stop;
// the queue thread's processor time per change is kept.
class changer {
public:
    // thread_ is declared last, so stop_, queueSeconds_ and changes_ are initialised before run()
    // starts using them.
    changer() : thread_([this] { run(); }) {}
    // Stops changing; the queue thread's processor time per change.
    double stop() {
        stop_ = true;
        thread_.join();
        // The max with 1 avoids a division by zero when no job finished. For example, 0.3 s over
        // 600,000 changes is 0.5 microseconds per change.
        return queueSeconds_ / double(std::max<uint64_t>(changes_, 1));
    }

private:
    void run() {
        double value = 0;
        // Each job is waited for untilDone, so at most one is outstanding; stop_ is seen between
        // jobs, and a stop waits for the current job to finish.
        while (!stop_) {
            fixture->runtime->queue().postJob(
                [&] {
                    const double start = threadSeconds();
                    ganalogSupplement& analog = *fixture->changing->getAnalogSupplement();
                    // Adding 1 on every store makes each store a new value.
                    for (int i = 0; i < changesPerJob; ++i) analog.store(value += 1);
                    queueSeconds_ += threadSeconds() - start;
                    changes_ += changesPerJob;
                },
                gjobWait::untilDone);
        }
    }
    std::atomic<bool> stop_{false};
    double queueSeconds_ = 0;  // written on the queue, read after the join
    uint64_t changes_ = 0;
    std::thread thread_;
};

struct roundResult {
    double publishedPerSecond;
    double queueSecondsPerChange;
};

// Both rounds count deliveries on this topic; the plain loop publishes to it directly.
const std::string registerTopic = "korval/bench/registers/R0";

roundResult bridgeRound() {
    gmqttSettings settings;
    settings.host = "127.0.0.1";
    settings.port = fixture->broker->port();
    settings.stationName = "bench";
    gmqttBridge bridge({*fixture->station, *fixture->runtime, fixture->events}, settings);
    bridge.start();
    while (!bridge.connected()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    counter heard(registerTopic);
    // Deliveries already counted, such as a retained message handed over on subscribing, are left
    // out of the rate.
    const uint64_t before = heard.count.load();
    const auto start = clock_type::now();
    changer changes;
    std::this_thread::sleep_for(roundTime);
    const double perChange = changes.stop();
    // The rate is over the wall time from the start until the changer has stopped.
    const double took = std::chrono::duration<double>(clock_type::now() - start).count();
    return {double(heard.count.load() - before) / took, perChange};
}

roundResult plainRound() {
    std::string payload;
    // The payload is built once on the queue thread from the register's state, then sent unchanged
    // for the whole round.
    fixture->runtime->queue().postJob(
        [&] { writeRegisterPayload(payload, *fixture->changing, std::chrono::system_clock::now()); },
        gjobWait::untilDone);
    // Counts messages sent but not yet confirmed; the publish callback subtracts one for each
    // confirmation.
    struct window {
        std::atomic<int> inFlight{0};
    } flight;
    mosquitto* publisher = mosquitto_new(nullptr, true, &flight);
    mosquitto_publish_callback_set(publisher, [](mosquitto*, void* self, int) {
        static_cast<window*>(self)->inFlight.fetch_sub(1);
    });
    mosquitto_connect(publisher, "127.0.0.1", fixture->broker->port(), 60);
    mosquitto_loop_start(publisher);
    counter heard(registerTopic);
    const uint64_t before = heard.count.load();
    const auto start = clock_type::now();
    changer changes;
    while (clock_type::now() - start < roundTime) {
        // The same cap on messages in flight as the bridge's, so both sides are compared under the
        // same limit.
        if (flight.inFlight.load() >= gmqttBridge::window) {
            std::this_thread::yield();
            continue;
        }
        flight.inFlight.fetch_add(1);
        // Sent at QoS 1 and retained.
        if (mosquitto_publish(publisher, nullptr, registerTopic.c_str(), int(payload.size()), payload.data(), 1, true) !=
            MOSQ_ERR_SUCCESS) {
            // A failed publish gives back the slot it took, since no confirmation will come for
            // it.
            flight.inFlight.fetch_sub(1);
        }
    }
    const double took = std::chrono::duration<double>(clock_type::now() - start).count();
    const double perChange = changes.stop();
    mosquitto_disconnect(publisher);
    mosquitto_loop_stop(publisher, false);
    mosquitto_destroy(publisher);
    return {double(heard.count.load() - before) / took, perChange};
}

// Entry i of each vector comes from the same iteration, so the per-round ratios in main pair
// matching rounds.
std::vector<double> plainRates, bridgeRates, withBridge, withoutBridge;

void BM_publishingRounds(benchmark::State& state) {
    for (auto _ : state) {
        // A plain round, then a bridge round, in every iteration, so changes in machine load fall
        // on both alike.
        const roundResult plain = plainRound();
        plainRates.push_back(plain.publishedPerSecond);
        withoutBridge.push_back(plain.queueSecondsPerChange);
        const roundResult bridge = bridgeRound();
        bridgeRates.push_back(bridge.publishedPerSecond);
        withBridge.push_back(bridge.queueSecondsPerChange);
    }
    // Shows only the last round's rates; main prints the medians.
    state.counters["plain/s"] = plainRates.back();
    state.counters["bridge/s"] = bridgeRates.back();
}
BENCHMARK(BM_publishingRounds)->Iterations(5)->Unit(benchmark::kSecond);

// Takes a copy to sort. With an even count it takes the upper middle value; with none it returns
// 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchStation b;
    b.home = bench::makeBenchHome();
    b.settings = std::make_unique<gsettingsStore>(b.home / "machine.settings");
    b.station = std::make_unique<gstation>(gstationServices{b.ui, b.events, *b.settings});
    const auto file = b.home / "bench.stn";
    // A single analog register, R0, which every round changes.
    std::ofstream(file) << "ANALOG_REG R0\n  SET_UNITS NO, V\n  SET_DECIMALS NO, 1\nEND\n";
    if (b.station->loadStation(file.string()).code != gloadCode::ok) return 1;
    b.runtime = std::make_unique<gstationRuntime>(*b.station, gruntimeServices{b.events});
    // Started so the queue runs the posted jobs.
    b.runtime->start();
    b.changing = b.station->registers().find(gstr("R0"));
    b.broker = std::make_unique<test::runningBroker>();
    // Without a running broker there is nothing to measure; the program says so and exits with 0.
    if (!b.broker->ready()) {
        std::printf("MQTT benchmark skipped: %s did not start\n", test::brokerProgram);
        return 0;
    }
    mosquitto_lib_init();
    fixture = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!plainRates.empty()) {
        std::vector<double> publishing, queue;
        for (size_t i = 0; i < plainRates.size(); ++i) {
            publishing.push_back(bridgeRates[i] / plainRates[i]);
            // Seconds without over seconds with equals rate with over rate without. For example,
            // 0.5 microseconds without and 0.6 with gives about 0.83.
            queue.push_back(withoutBridge[i] / withBridge[i]);
        }
        std::printf("states published: bridge %.0f/s, plain libmosquitto loop %.0f/s: %.2fx (target at least 0.8x)\n",
                    median(bridgeRates), median(plainRates), median(publishing));
        std::printf("processing queue: %.0f changes/s of processor time with the bridge, %.0f without: %.2fx "
                    "(target at least 0.9x)\n",
                    1 / median(withBridge), 1 / median(withoutBridge), median(queue));
    }
    // The runtime is stopped before it is destroyed, and the broker is shut down before the home
    // folder is removed.
    b.runtime->stop(std::chrono::milliseconds(0));
    b.runtime.reset();
    b.broker.reset();
    std::filesystem::remove_all(b.home);
    return 0;
}
