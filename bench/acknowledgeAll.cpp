// Acknowledge-all through the operator operations on a station of 20,000 registers
// in alarm, against a plain loop over as many registers setting a flag; prints the
// ratio, held to at most 10.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchHome.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"

namespace {

using namespace korval;
using clock_type = std::chrono::steady_clock;

// The station file and the plain reference vector both use this count, so each side of the ratio
// covers the same number of registers.
constexpr int registerCount = 20000;

// Members are destroyed in reverse order of declaration. The runtime therefore goes before the
// station, and the station before the settings, operator and event sink that were handed to it.
struct benchStation {
    std::filesystem::path home;
    std::unique_ptr<gsettingsStore> settings;
    gconsoleOperator ui;
    gnullEventSink events;
    std::unique_ptr<gstation> station;
    std::unique_ptr<gstationRuntime> runtime;
};

// main sets this once setUp has built the station and before any benchmark runs. The benchmarks
// and ratio() reach the station only through it.
benchStation* fixture = nullptr;

// Writes one bistate register at level ALARM for each of R0 to R19999 into alarms.stn in the
// benchmark home, then loads it. A load failure ends the program with status 1, since there would
// be nothing to measure.
void setUp(benchStation& b) {
    b.home = bench::makeBenchHome();
    b.settings = std::make_unique<gsettingsStore>(b.home / "machine.settings");
    b.station = std::make_unique<gstation>(gstationServices{b.ui, b.events, *b.settings});
    const auto file = b.home / "alarms.stn";
    {
        // The stream closes at the end of this block, so the file is complete on disk before
        // loadStation reads it.
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < registerCount; ++i) out << "BISTATE_REG R" << i << "\n LEVEL ALARM\nEND\n";
    }
    if (b.station->loadStation(file.string()).code != gloadCode::ok) {
        std::fprintf(stderr, "generated station does not load\n");
        std::exit(1);
    }
    // The runtime is built only after the station has loaded, over the registers it now holds.
    b.runtime = std::make_unique<gstationRuntime>(*b.station, gruntimeServices{b.events});
}

// Every register in unacknowledged alarm, on the processing queue.
void raiseAll(benchStation& b) {
    // Waiting untilDone means raiseAll returns only after every register has changed, so the timed
    // acknowledge never overlaps this setup.
    b.runtime->queue().postJob(
        [&b] {
            b.station->registers().forEach([](gregister& r) {
                r.setNoValue(false, gflagChange::quiet);
                // Setting normal first makes each register's last step one from normal to
                // abnormal, whatever state an earlier round left it in.
                r.setState(gcondition::normal, gstateChange::ordinary);
                r.setState(gcondition::abnormal, gstateChange::ordinary);
            });
        },
        gjobWait::untilDone);
}

// For example, 1500 microseconds becomes 0.0015.
double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_acknowledgeAll(benchmark::State& state) {
    for (auto _ : state) {
        raiseAll(*fixture);
        // Only the acknowledge is timed; raiseAll runs outside the interval, and the benchmark
        // reports this manual time instead of its own.
        const auto start = clock_type::now();
        fixture->runtime->operations().acknowledgeAll(goperationSource::script()).get();
        state.SetIterationTime(seconds(clock_type::now() - start));
    }
}
BENCHMARK(BM_acknowledgeAll)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference: a flag per register, set in one pass.
struct plainRegister {
    // Every reference register starts in alarm, so the loop sets every flag, just as
    // acknowledge-all meets 20,000 registers all in alarm.
    bool inAlarm = true;
    bool acknowledged = false;
};

void BM_plainFlagLoop(benchmark::State& state) {
    std::vector<plainRegister> plain(registerCount);
    for (auto _ : state) {
        // Resetting the flags outside the timed part makes each round acknowledge all 20,000
        // again.
        for (plainRegister& r : plain) r.acknowledged = false;
        const auto start = clock_type::now();
        for (plainRegister& r : plain) {
            if (r.inAlarm && !r.acknowledged) r.acknowledged = true;
        }
        // Keeps the flag writes from being optimised away as unused.
        benchmark::DoNotOptimize(plain.data());
        state.SetIterationTime(seconds(clock_type::now() - start));
    }
}
BENCHMARK(BM_plainFlagLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

// One timed round of each outside the benchmark library, for the ratio.
double ratio() {
    // The times of both sides are summed over the rounds, and the ratio is of the totals. For
    // example, 60 ms of acknowledges against 0.2 ms of flag loops gives 300.
    clock_type::duration layer{}, plain{};
    constexpr int rounds = 5;
    std::vector<plainRegister> flags(registerCount);
    for (int i = 0; i < rounds; ++i) {
        raiseAll(*fixture);
        auto start = clock_type::now();
        fixture->runtime->operations().acknowledgeAll(goperationSource::script()).get();
        layer += clock_type::now() - start;
        for (plainRegister& r : flags) r.acknowledged = false;
        start = clock_type::now();
        for (plainRegister& r : flags) {
            if (r.inAlarm && !r.acknowledged) r.acknowledged = true;
        }
        benchmark::DoNotOptimize(flags.data());
        plain += clock_type::now() - start;
    }
    return seconds(layer) / seconds(plain);
}

}  // namespace

int main(int argc, char** argv) {
    benchStation b;
    setUp(b);
    fixture = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // ratio() runs after the library's benchmarks, on the same fixture, so it raises and
    // acknowledges the registers five more times.
    std::printf("acknowledge all over a plain flag loop: %.1fx (target at most 10x)\n", ratio());
    // The runtime is destroyed before the home folder it was set up in is removed.
    b.runtime.reset();
    std::filesystem::remove_all(b.home);
    return 0;
}
