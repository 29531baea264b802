// Programs started by a station at work. Trigger to first statement: a register
// turning on starts its TRIGGER program, timed from the change on the processing
// queue to the program's first statement (a PRINT reaching the console); counters
// median and p99 in microseconds (targets: median under 1 ms, p99 under 10 ms).
// Then fields decoded on the processing queue per second, by a LEVEL source and by
// a PROCESSOR source whose program computes the same value (target: the PROCESSOR
// at least a third of the LEVEL rate).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "benchHome.h"
#include "drivers/driver.h"
#include "drivers/port.h"
#include "drivers/responseDecoding.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"

namespace {

using namespace korval;
using clock_type = std::chrono::steady_clock;

const char* stationText =
    "PORT LINE\n DEVICE_PATH /nonexistent/korval-bench\n POLLING_SEQUENCE\n  POLL RTU, STATUS\n END\nEND\n"
    "DRIVER RTU\n COMMAND STATUS, \"S\\r\", VALUE\n COMMAND OTHER, \"T\\r\", CALCULATED\n"
    " RESPONSE VALUE, VALUE_MASK\n RESPONSE CALCULATED, VALUE_MASK\nEND\n"
    "MASK VALUE_MASK\n PATTERN V#+\n SUFFIX \"\\r\"\n BUFFER_SIZE 32\n TIMEOUT 0.1\nEND\n"
    "ANALOG_REG DECODED\n SOURCE LEVEL\n  RESPONSE LINE, RTU, VALUE\n  OFFSET 1\n  TYPE DECIMAL\n"
    "  FACTOR 0.5\n END\nEND\n"
    "ANALOG_REG PROCESSED\n SOURCE PROCESSOR\n  RESPONSE LINE, RTU, CALCULATED\n  OFFSET 1\n  PROGRAM HALF\n END\nEND\n"
    "PROGRAM HALF\n CODE \"RESULT = FIELD * 0.5\"\nEND\n"
    "BISTATE_REG DOOR\n LEVEL ALARM\nEND\n"
    "PROGRAM OPENED\n TRIGGER DOOR\n CODE \"PRINT 1\"\nEND\n";

// Notes when a program's first PRINT arrives.
class timingConsole final : public sclThreadConsole {
public:
    void print(const sclTask&, sclPrintKind, const gstr&) override {
        const clock_type::time_point now = clock_type::now();
        std::lock_guard lock(mutex_);
        printedAt_ = now;
        printed_ = true;
        changed_.notify_all();
    }
    void reportError(const sclTask&, const sclError&) override {}

    void expect() {
        std::lock_guard lock(mutex_);
        printed_ = false;
    }
    clock_type::time_point waitForPrint() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return printed_; });
        return printedAt_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool printed_ = false;
    clock_type::time_point printedAt_;
};

struct benchStation {
    benchStation() : home(bench::makeBenchHome()), settings(home / "machine.settings") {
        station = std::make_unique<gstation>(gstationServices{ui, events, settings});
        const auto file = home / "starts.stn";
        std::ofstream(file, std::ios::binary) << stationText;
        if (station->loadStation(file.string()).code != gloadCode::ok) {
            std::fprintf(stderr, "the benchmark's station does not load\n");
            std::exit(1);
        }
        // Not started: no port thread competes with the measured work.
        runtime = std::make_unique<gstationRuntime>(*station, gruntimeServices{events, nullptr, nullptr, nullptr, &console});
        sclThreadTasks::allowStarts();
    }

    std::filesystem::path home;
    gsettingsStore settings;
    gconsoleOperator ui;
    gnullEventSink events;
    timingConsole console;
    std::unique_ptr<gstation> station;
    std::unique_ptr<gstationRuntime> runtime;
};

benchStation& fixture() {
    static benchStation shared;
    return shared;
}

void BM_triggerToFirstStatement(benchmark::State& state) {
    benchStation& b = fixture();
    gregister& door = *b.station->registers().find("DOOR");
    std::vector<double> latenciesUs;
    for (auto _ : state) {
        b.console.expect();
        clock_type::time_point changed;
        b.runtime->queue().postJob(
            [&] {
                door.setNoValue(false, gflagChange::quiet);
                changed = clock_type::now();
                door.setState(gcondition::abnormal, gstateChange::ordinary);
            },
            gjobWait::untilDone);
        const clock_type::time_point first = b.console.waitForPrint();
        latenciesUs.push_back(std::chrono::duration<double, std::micro>(first - changed).count());
        state.PauseTiming();
        b.runtime->queue().postJob([&] { door.setState(gcondition::normal, gstateChange::ordinary); },
                                   gjobWait::untilDone);
        sclThreadTasks::waitForAll(10000);
        state.ResumeTiming();
    }
    std::sort(latenciesUs.begin(), latenciesUs.end());
    auto at = [&](double share) { return latenciesUs[static_cast<size_t>(share * double(latenciesUs.size() - 1))]; };
    state.counters["median us"] = at(0.5);
    state.counters["p99 us"] = at(0.99);
}
BENCHMARK(BM_triggerToFirstStatement)->Iterations(2000)->UseRealTime();

// Fields of one response decoded on the processing queue, 1000 a job, each value
// different from the last.
void decodeFieldsOf(benchmark::State& state, const char* responseName) {
    benchStation& b = fixture();
    gport& port = *b.station->ports().find("LINE");
    const std::vector<gresponseField*>& fields =
        port.fieldsOf(*b.station->drivers().find("RTU")->findMessage(gstr(responseName)));
    constexpr int fieldsPerJob = 1000;
    std::vector<std::string> messages;
    for (int i = 0; i < fieldsPerJob; ++i) messages.push_back("V" + std::to_string(1000 + i));
    for (auto _ : state) {
        b.runtime->queue().postJob(
            [&] {
                for (const std::string& message : messages) decodeFields(fields, message);
            },
            gjobWait::untilDone);
    }
    state.counters["fields/s"] =
        benchmark::Counter(double(state.iterations()) * fieldsPerJob, benchmark::Counter::kIsRate);
}

void BM_fieldsWithoutProcessor(benchmark::State& state) { decodeFieldsOf(state, "VALUE"); }
void BM_fieldsWithProcessor(benchmark::State& state) { decodeFieldsOf(state, "CALCULATED"); }
BENCHMARK(BM_fieldsWithoutProcessor)->UseRealTime();
BENCHMARK(BM_fieldsWithProcessor)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
