// The remote station protocol on loopback. State transfer: a station of 10,000
// registers and 100 screens read by a remote computer, against a raw TCP copy of
// the same bytes (target at most 3x). Fan-out: one register changing as fast as the
// processing queue allows with 10 remote computers following, in deliveries per
// second; and paced at 1,000 changes a second, the median time from the change on
// the queue to its delivery (target under 0.15 ms). The fan-out is compared in the
// same run with mosquitto's delivering 40-byte messages to 10 subscribers for as
// long (target at least its rate); without the broker that line says it was skipped.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "benchHome.h"
#include "brokerFanOut.h"
#include "net/listeningSocket.h"
#include "net/memoryStream.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registers/analogSupplement.h"
#include "registers/register.h"
#include "remote/remoteSession.h"
#include "remote/stateTransfer.h"
#include "remote/stationServer.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"

namespace {

using namespace korval;
using clock_type = std::chrono::steady_clock;

// Registers R0 to R9999. Each screen shows 10 of them, so the screens together show R0 to R999.
constexpr int registerCount = 10000;
constexpr int screenCount = 100;
constexpr int followers = 10;

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

// A console that prints nothing: the bench measures, it does not log.
class quietConsole final : public sclThreadConsole {
public:
    void print(const sclTask&, sclPrintKind, const gstr&) override {}
    void reportError(const sclTask&, const sclError&) override {}
};

// Filled by setUp. settings is a pointer because it can only be built once home is known.
struct benchStation {
    std::filesystem::path home;
    std::unique_ptr<gsettingsStore> settings;
    gconsoleOperator ui;
    gnullEventSink events;
    quietConsole console;
    std::unique_ptr<gstation> station;
    std::unique_ptr<gstationRuntime> runtime;
    std::unique_ptr<gstationServer> server;
    // R0's analog supplement. The fan-out and latency measurements store into it, always from a
    // job on the processing queue.
    ganalogSupplement* changing = nullptr;
};

// Set in main after setUp and before any benchmark runs. Every benchmark and helper below reaches
// the station through it.
benchStation* fixture = nullptr;

void writeStationFile(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    // Every register has the range 0 to 100.
    for (int i = 0; i < registerCount; ++i) out << "ANALOG_REG R" << i << "\n MINIMUM 0\n MAXIMUM 100\nEND\n";
    for (int s = 0; s < screenCount; ++s) {
        out << "SCREEN S" << s << "\n TITLE \"Screen " << s << "\"\n BOUNDS 0, 0, 640, 480\n";
        for (int i = 0; i < 10; ++i) {
            // Indicator i of screen s shows R(s*10+i) in a 20-pixel-high row, one row every 30
            // pixels: i = 0 spans 10 to 30, i = 9 spans 280 to 300.
            out << " ANALOG_IND\n  REGISTER R" << (s * 10 + i) << "\n  BOUNDS 10, " << (10 + 30 * i) << ", 200, "
                << (30 + 30 * i) << "\n  PRECISION 1\n END\n";
        }
        out << "END\n";
    }
}

void setUp(benchStation& b) {
    b.home = bench::makeBenchHome();
    b.settings = std::make_unique<gsettingsStore>(b.home / "machine.settings");
    b.station = std::make_unique<gstation>(gstationServices{b.ui, b.events, *b.settings});
    const auto file = b.home / "large.stn";
    writeStationFile(file);
    if (b.station->loadStation(file.string()).code != gloadCode::ok) {
        std::fprintf(stderr, "generated station does not load\n");
        std::exit(1);
    }
    b.runtime = std::make_unique<gstationRuntime>(*b.station, gruntimeServices{b.events});
    gserverSettings settings;
    settings.listenOn = {0x7F000001, 0};
    // 64 << 20 is 67,108,864 bytes.
    settings.outputLimit = size_t(64) << 20;
    b.server = std::make_unique<gstationServer>(gserverServices{*b.station, *b.runtime, nullptr, b.console}, settings);
    // The runtime starts before the server, which is given the runtime.
    b.runtime->start();
    b.server->start();
    b.changing = b.station->registers().find(gstr("R0"))->getAnalogSupplement();
}

gsessionOptions sessionOptions() {
    gsessionOptions options;
    options.station = {0x7F000001, fixture->server->port()};
    return options;
}

// Each round connects with a new, empty copy of the station. Only connect() is timed: building the
// session and destroying it when the function returns fall outside the figure.
clock_type::duration stateTransferRound() {
    gstation copy({fixture->ui, fixture->events, *fixture->settings});
    gstationListener nobody;
    gremoteSession session(copy, sessionOptions(), nobody);
    const auto start = clock_type::now();
    session.connect();
    return clock_type::now() - start;
}

// The bytes of the same state, and a loopback connection that carries them.
std::vector<uint8_t> stateBytes() {
    std::vector<uint8_t> bytes;
    // The state is written as a job on the processing queue. untilDone makes postJob return only
    // once bytes has been filled, so the lambda's reference to bytes stays valid.
    fixture->runtime->queue().postJob(
        [&] {
            fmemoryStream state;
            state.setProtocolVersion(remoteProtocolVersion);
            writeStateTransfer(state, *fixture->station, gwithImages::yes);
            bytes = state.bytes();
        },
        gjobWait::untilDone);
    return bytes;
}

// Creating the listening socket is left out of the figure. Connect, accept and the whole transfer
// are timed.
clock_type::duration rawCopyRound(const std::vector<uint8_t>& bytes) {
    _fsocket listening;
    listening.bind({0x7F000001, 0});
    listening.listen(1);
    const auto start = clock_type::now();
    std::unique_ptr<fsocketStream> sender = connectSocket({0x7F000001, listening.localPort()}, std::chrono::seconds(5));
    std::unique_ptr<fsocketStream> receiver = listening.accept(std::chrono::seconds(5));
    // Writing on a separate thread lets the receiver drain the socket while the write is still
    // going. On one thread, a write larger than the kernel's buffers would never finish.
    std::thread writer([&] { sender->write(bytes.data(), uint32_t(bytes.size())); });
    std::vector<uint8_t> received(bytes.size());
    receiver->read(received.data(), uint32_t(received.size()));
    writer.join();
    return clock_type::now() - start;
}

void BM_stateTransferToARemoteComputer(benchmark::State& state) {
    // With manual time, each iteration's figure is exactly the duration the round returns.
    for (auto _ : state) state.SetIterationTime(seconds(stateTransferRound()));
}
BENCHMARK(BM_stateTransferToARemoteComputer)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_rawCopyOfTheSameBytes(benchmark::State& state) {
    // Serialised once, outside the timed loop. Every round then copies the same bytes, and
    // SetBytesProcessed turns the runs into a throughput.
    const std::vector<uint8_t> bytes = stateBytes();
    for (auto _ : state) state.SetIterationTime(seconds(rawCopyRound(bytes)));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_rawCopyOfTheSameBytes)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts the deliveries of R0 and, when the value is a send time, their delays.
class deliveries final : public gstationListener {
public:
    // R0's value is read as a steady_clock tick count only while timing_ is set. The fan-out's
    // plain values 1, 2, 3 and so on are counted but never taken for send times. The lock is
    // needed because waitFor and delays() run on another thread.
    void registerChanged(gregister& changed, uint8_t) override {
        if (changed.name() != gstr("R0")) return;
        const double sent = changed.getAnalogSupplement()->value();
        const double now = double(clock_type::now().time_since_epoch().count());
        std::lock_guard lock(mutex_);
        if (timing_) delays_.push_back(now - sent);
        ++count_;
        arrived_.notify_all();
    }
    // Returns false if count is not reached within 30 seconds. count_ is cumulative over the
    // follower's whole life.
    bool waitFor(uint64_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return count_ >= count; });
    }
    void startTiming() {
        std::lock_guard lock(mutex_);
        timing_ = true;
    }
    // Returns a copy taken under the lock, so the caller can sort it freely.
    std::vector<double> delays() {
        std::lock_guard lock(mutex_);
        return delays_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    uint64_t count_ = 0;
    bool timing_ = false;
    std::vector<double> delays_;
};

// Members are built in declaration order, so copy and heard exist before session uses them. The
// session connects without images and then follows on its own thread.
struct follower {
    gstation copy;
    deliveries heard;
    gremoteSession session;
    std::thread thread;

    follower() : copy({fixture->ui, fixture->events, *fixture->settings}), session(copy, [] {
        gsessionOptions options = sessionOptions();
        options.images = gwithImages::no;
        return options;
    }(), heard) {
        session.connect();
        thread = std::thread([this] { session.follow(); });
    }
    // close() comes first so that follow() can return. join() would otherwise wait for the session
    // to end.
    ~follower() {
        session.close();
        thread.join();
    }
};

// Grows across all iterations and runs, so every store differs from the value before it.
double nextValue = 1;
// What the fan-out benchmark measured, for the comparison with the broker.
double fanOutDeliveries = 0;
// Sum of the fan-out's timed iterations. It stays 0 if that benchmark did not run, and
// compareWithBroker then prints nothing.
double fanOutSeconds = 0;

void BM_fanOutToTenRemoteComputers(benchmark::State& state) {
    std::vector<std::unique_ptr<follower>> all;
    // The ten followers connect before the loop, so connecting is never timed.
    for (int i = 0; i < followers; ++i) all.push_back(std::make_unique<follower>());
    constexpr int changesPerRound = 10000;
    uint64_t expected = 0;
    double measured = 0;
    for (auto _ : state) {
        // Cumulative, because each follower's count is never reset. After five iterations,
        // expected is 50,000 and deliveries total 500,000.
        expected += changesPerRound;
        const auto start = clock_type::now();
        // Posted without waiting: the timed span runs from posting until every follower has heard
        // every change.
        fixture->runtime->queue().postJob([] {
            for (int i = 0; i < changesPerRound; ++i) fixture->changing->store(nextValue++);
        });
        for (auto& one : all) one->heard.waitFor(expected);
        const double took = seconds(clock_type::now() - start);
        state.SetIterationTime(took);
        measured += took;
    }
    fanOutSeconds = measured;
    fanOutDeliveries = double(expected) * followers;
    state.counters["deliveries/s"] = benchmark::Counter(double(expected) * followers, benchmark::Counter::kIsRate);
}
// Exactly five iterations, each of 10,000 changes.
BENCHMARK(BM_fanOutToTenRemoteComputers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,000 changes a second for two seconds; each value is its send time.
double medianLatencyMs() {
    std::vector<std::unique_ptr<follower>> all;
    for (int i = 0; i < followers; ++i) {
        all.push_back(std::make_unique<follower>());
        // Timing is switched on before any change is stored, so every delivery records a delay.
        all.back()->heard.startTiming();
    }
    constexpr int changes = 2000;
    // Each deadline is the previous one plus 1 ms. Change i is due (i + 1) ms after the start, and
    // a late wake-up does not push back the ones that follow.
    auto next = clock_type::now();
    for (int i = 0; i < changes; ++i) {
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
        fixture->runtime->queue().postJob(
            [] { fixture->changing->store(double(clock_type::now().time_since_epoch().count())); });
    }
    std::vector<double> delays;
    for (auto& one : all) {
        one->heard.waitFor(changes);
        const std::vector<double> some = one->heard.delays();
        delays.insert(delays.end(), some.begin(), some.end());
    }
    if (delays.empty()) return 0;
    // With 20,000 delays, element 10,000 is placed where it would be in sorted order. For an even
    // count this is the upper of the two middle values.
    std::nth_element(delays.begin(), delays.begin() + delays.size() / 2, delays.end());
    // Treats steady_clock ticks as nanoseconds: 150,000 ticks prints as 0.150 ms.
    return delays[delays.size() / 2] / 1e6;
}

// Takes the vector by value, so the reordering does not touch the caller's copy.
clock_type::duration median(std::vector<clock_type::duration> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// The processor time of every thread of this program, in seconds.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Both ratios are protocol over raw copy.
struct transferRatios {
    double elapsed;    // medians of interleaved rounds: a busy machine stretches single rounds many times over
    double processor;  // both sides' threads, which a busy machine stretches far less
};

transferRatios stateRatios() {
    const std::vector<uint8_t> bytes = stateBytes();
    std::vector<clock_type::duration> protocol, raw;
    double protocolProcessor = 0, rawProcessor = 0;
    // Fifteen rounds, alternating one protocol transfer with one raw copy. A burst of load
    // elsewhere on the machine then tends to hit both series alike.
    for (int i = 0; i < 15; ++i) {
        double before = processSeconds();
        protocol.push_back(stateTransferRound());
        double after = processSeconds();
        protocolProcessor += after - before;
        raw.push_back(rawCopyRound(bytes));
        rawProcessor += processSeconds() - after;
    }
    // For example, medians of 30 ms and 10 ms give an elapsed ratio of 3.0.
    return {seconds(median(protocol)) / seconds(median(raw)), protocolProcessor / rawProcessor};
}

void compareWithBroker() {
    if (fanOutSeconds <= 0) return;
    const double ours = fanOutDeliveries / fanOutSeconds;
    std::printf("fan-out to 10 remote computers: %.0f deliveries/s\n", ours);
    // The broker runs for as long as the fan-out was measured, but never less than one second.
    const bench::brokerRate broker = bench::measureBrokerFanOut(std::chrono::duration<double>(std::max(fanOutSeconds, 1.0)));
    // An empty rate means the broker could not be measured. skipped holds the reason.
    if (!broker.deliveriesPerSecond) {
        std::printf("broker comparison skipped: %s\n", broker.skipped.c_str());
        return;
    }
    std::printf("mosquitto fan-out to 10 subscribers, 40-byte messages: %.0f deliveries/s\n", *broker.deliveriesPerSecond);
    std::printf("fan-out over mosquitto's: %.2fx (target at least 1.0)\n", ours / *broker.deliveriesPerSecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchStation b;
    setUp(b);
    // The station, runtime and server exist before Initialize, so every benchmark finds fixture
    // set.
    fixture = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // These measurements run after the benchmarks, on the same station, and are printed whatever
    // filter was given.
    const transferRatios state = stateRatios();
    std::printf("state transfer over a raw copy of its bytes: %.1fx (target at most 3x); in processor time %.1fx\n",
                state.elapsed, state.processor);
    std::printf("median change-to-delivery at 1,000 changes/s, 10 remote computers: %.3f ms (target under 0.15 ms)\n",
                medianLatencyMs());
    compareWithBroker();
    // The server is destroyed before the runtime stops, because the server was built on the
    // runtime.
    b.server.reset();
    b.runtime->stop(std::chrono::milliseconds(0));
    b.runtime.reset();
    std::filesystem::remove_all(b.home);
    return 0;
}
