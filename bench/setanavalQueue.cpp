// SETANAVAL in a tight loop on a running station. The queue is held shut while
// the program queues its changes, then let go: the changes it applies per second,
// and the cost there of one queued change (taking the job, the store, freeing it)
// against one direct call of the analog register's setter on the queue; prints
// the ratio, held to at most 3. For the record, the whole loop with the queue
// open: program statements, hand-over and store, changes per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "benchHome.h"
#include "foundation/gevent.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registers/analogSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "scl/program.h"
#include "scl/sclThreadTask.h"
#include "station/station.h"

namespace {

using namespace korval;
using clock_type = std::chrono::steady_clock;

constexpr int changeCount = 100000;

// The program prints nothing; an error would make the measure meaningless.
class failingConsole final : public sclThreadConsole {
public:
    void print(const sclTask&, sclPrintKind, const gstr&) override {}
    void reportError(const sclTask&, const sclError& error) override {
        std::fprintf(stderr, "the loop failed with error %d\n", sclErrorNumber(error.number));
        std::exit(1);
    }
};

struct benchStation {
    std::filesystem::path home;
    std::unique_ptr<gsettingsStore> settings;
    gconsoleOperator ui;
    gnullEventSink events;
    failingConsole console;
    std::unique_ptr<gstation> station;
    std::unique_ptr<gstationRuntime> runtime;
    const gprogram* loop = nullptr;
    ganalogSupplement* analog = nullptr;
};

benchStation* fixture = nullptr;

void setUp(benchStation& b) {
    b.home = bench::makeBenchHome();
    b.settings = std::make_unique<gsettingsStore>(b.home / "machine.settings");
    b.station = std::make_unique<gstation>(gstationServices{b.ui, b.events, *b.settings});
    const auto file = b.home / "queue.stn";
    std::ofstream(file, std::ios::binary)
        << "ANALOG_REG A\nEND\n"
        << "PROGRAM LOOP\n  CODE \"FOR I = 1 TO " << changeCount << "\"\n  CODE \"SETANAVAL \\\"A\\\", I\"\n"
        << "  CODE \"NEXT I\"\nEND\n";
    if (b.station->loadStation(file.string()).code != gloadCode::ok) {
        std::fprintf(stderr, "the benchmark's station does not load\n");
        std::exit(1);
    }
    b.runtime = std::make_unique<gstationRuntime>(*b.station, gruntimeServices{b.events, nullptr, nullptr, nullptr,
                                                                                &b.console});
    sclThreadTasks::allowStarts();
    b.loop = b.station->programs().find("LOOP");
    b.analog = b.station->registers().find("A")->getAnalogSupplement();
}

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

// The queue is held by a job waiting for the gate while the program runs; the
// time from opening the gate until the last change was applied.
clock_type::duration queuedRound(benchStation& b) {
    gevent gate;
    clock_type::time_point opened;
    b.runtime->queue().postJob([&gate, &opened] {
        gate.wait();
        opened = clock_type::now();
    });
    sclThreadTask::start(*b.loop, {}, b.console);
    sclThreadTasks::waitForAll(60000);
    gate.set();
    b.runtime->queue().postJob([] {}, gjobWait::untilDone);
    return clock_type::now() - opened;
}

// From the program's start until the queue, open all along, applied its last change.
clock_type::duration wholeLoopRound(benchStation& b) {
    const auto start = clock_type::now();
    sclThreadTask::start(*b.loop, {}, b.console);
    sclThreadTasks::waitForAll(60000);
    b.runtime->queue().postJob([] {}, gjobWait::untilDone);
    return clock_type::now() - start;
}

// The same values stored by the setter itself, in one job on the queue.
clock_type::duration directRound(benchStation& b) {
    clock_type::duration spent{};
    b.runtime->queue().postJob(
        [&b, &spent] {
            const auto start = clock_type::now();
            for (int i = 1; i <= changeCount; ++i) b.analog->store(i);
            spent = clock_type::now() - start;
        },
        gjobWait::untilDone);
    return spent;
}

void BM_setanavalQueued(benchmark::State& state) {
    double ratioSum = 0;
    for (auto _ : state) {
        const clock_type::duration queued = queuedRound(*fixture);
        state.SetIterationTime(seconds(queued));
        ratioSum += seconds(queued) / seconds(directRound(*fixture));
    }
    state.SetItemsProcessed(state.iterations() * changeCount);
    state.counters["vsDirectSetter"] = ratioSum / static_cast<double>(state.iterations());
}
BENCHMARK(BM_setanavalQueued)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_directSetter(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(seconds(directRound(*fixture)));
    state.SetItemsProcessed(state.iterations() * changeCount);
}
BENCHMARK(BM_directSetter)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_setanavalWholeLoop(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(seconds(wholeLoopRound(*fixture)));
    state.SetItemsProcessed(state.iterations() * changeCount);
}
BENCHMARK(BM_setanavalWholeLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

double ratio() {
    clock_type::duration queued{}, direct{};
    constexpr int rounds = 3;
    for (int i = 0; i < rounds; ++i) {
        queued += queuedRound(*fixture);
        direct += directRound(*fixture);
    }
    return seconds(queued) / seconds(direct);
}

}  // namespace

int main(int argc, char** argv) {
    benchStation b;
    setUp(b);
    fixture = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("one change queued by SETANAVAL over one direct setter call: %.1fx (target at most 3x)\n", ratio());
    b.runtime.reset();
    std::filesystem::remove_all(b.home);
    return 0;
}
