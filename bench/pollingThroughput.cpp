// Polling a device on a pseudo-terminal: a minimal reference loop (write the
// request, read until the reply's CR) against the polling engine sending the same
// request through a station file, both answered by one responder thread at the
// other end. Counters: transactions per second and process CPU time per
// transaction for both, and fields decoded per second on the processing queue.
// Targets: the engine at least 90% of the reference's transactions per second,
// with at most 1.3 times its CPU time per transaction.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "benchHome.h"
#include "drivers/driver.h"
#include "drivers/pollingEngine.h"
#include "drivers/port.h"
#include "drivers/processingQueue.h"
#include "drivers/responseField.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "station/station.h"

namespace {

using namespace korval;

// Both loops wait for the reply's final CR. sizeof - 1 leaves out the string's terminating NUL
// when writing.
constexpr char request[] = "S\r";
constexpr char reply[] = "V1234\r";
// Each benchmark iteration is 100 round trips. report divides by this to get per-transaction
// figures.
constexpr int transactionsPerIteration = 100;

// Counts the CPU time of every thread in the process, so the responder thread's work, and the
// engine's threads, fall into both benchmarks' CPU figures.
double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// On failure, prints what together with the errno text and exits with status 1.
void exitOn(bool failed, const char* what) {
    if (!failed) return;
    std::perror(what);
    std::exit(1);
}

// A raw pseudo-terminal pair whose master answers every CR-terminated request.
class responderLine {
public:
    // The master is made raw so requests reach answer() byte for byte. The thread starts last,
    // after master_ and path_ are set, because answer() reads master_.
    responderLine() {
        char name[256] = {};
        exitOn(openpty(&master_, &slave_, name, nullptr, nullptr) != 0, "openpty");
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
        path_ = name;
        thread_ = std::thread([this] { answer(); });
    }
    // stop_ is set and the thread joined before the descriptors close, so answer() never polls a
    // closed descriptor. Its 20 ms poll timeout bounds how long the join can wait.
    ~responderLine() {
        stop_ = true;
        thread_.join();
        close(master_);
        close(slave_);
    }
    const std::string& path() const { return path_; }
    int slave() const { return slave_; }

private:
    void answer() {
        char buffer[64];
        while (!stop_) {
            pollfd watched{master_, POLLIN, 0};
            // The 20 ms timeout makes the loop re-check stop_ even when no request arrives.
            if (poll(&watched, 1, 20) <= 0) continue;
            ssize_t count = read(master_, buffer, sizeof buffer);
            // Answers once per CR, so two requests read in one chunk still get two replies. When
            // read fails, count is -1 and the loop body does not run.
            for (ssize_t i = 0; i < count; ++i) {
                if (buffer[i] == '\r') exitOn(write(master_, reply, sizeof reply - 1) < 0, "write");
            }
        }
    }

    int master_ = -1, slave_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void report(benchmark::State& state, double cpuSeconds) {
    // For example, 50 iterations is 5000 transactions. With 0.5 s of CPU that is 100 us of CPU per
    // transaction.
    double transactions = static_cast<double>(state.iterations()) * transactionsPerIteration;
    // kIsRate divides the count by the benchmark's measured time, giving transactions per second.
    state.counters["transactions/s"] = benchmark::Counter(transactions, benchmark::Counter::kIsRate);
    state.counters["CPU us/transaction"] = cpuSeconds * 1e6 / transactions;
}

void BM_referenceLoop(benchmark::State& state) {
    responderLine line;
    termios raw{};
    // The slave is made raw as well, so the reply's bytes arrive unchanged and a one-byte read
    // returns as soon as a byte is there.
    tcgetattr(line.slave(), &raw);
    cfmakeraw(&raw);
    tcsetattr(line.slave(), TCSANOW, &raw);
    // Taken after the line is set up, so opening the pty and starting the responder are not
    // counted.
    double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < transactionsPerIteration; ++i) {
            exitOn(write(line.slave(), request, sizeof request - 1) < 0, "write");
            char byte = 0;
            do {
                pollfd watched{line.slave(), POLLIN, 0};
                // A reply missing for one second is treated as a failure and ends the program.
                exitOn(poll(&watched, 1, 1000) != 1, "poll");
                exitOn(read(line.slave(), &byte, 1) != 1, "read");
            } while (byte != '\r');
        }
    }
    report(state, processCpuSeconds() - cpuBefore);
}
// Three repetitions, reported as aggregates only. counterReporter keeps the median of them.
BENCHMARK(BM_referenceLoop)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

// Counts decodes; the benchmark waits for a count, woken only when it is reached so
// that the measuring adds no wake-up to each transaction.
class countingField final : public gresponseField {
public:
    void decode(const uint8_t*, size_t) override {
        // fetch_add returns the count before this decode, so + 1 is the new count. Because each
        // decode adds exactly one, the count equals target_ once, and only then is there a
        // wake-up.
        if (decoded_.fetch_add(1) + 1 != target_.load()) return;
        std::lock_guard lock(mutex_);
        // Notifying under the mutex matters here. waitFor sets target_ and tests its predicate
        // while holding that mutex, so the notification cannot fall between its test and its wait.
        // A decode that reached the target before target_ was stored is caught by the predicate
        // instead.
        reached_.notify_all();
    }
    void setInactive(bool) override {}
    void fail(bool) override {}
    // Returns once decoded_ is at least count. It does not return at exactly count.
    void waitFor(long count) {
        std::unique_lock lock(mutex_);
        target_.store(count);
        reached_.wait(lock, [&] { return decoded_.load() >= count; });
    }
    long decoded() const { return decoded_.load(); }

private:
    std::mutex mutex_;
    std::condition_variable reached_;
    std::atomic<long> decoded_{0};
    std::atomic<long> target_{0};
};

void BM_enginePolling(benchmark::State& state) {
    responderLine line;
    std::filesystem::path home = bench::makeBenchHome();
    // The station file names the pty's slave as the port's device. The request is the same "S\r"
    // the reference loop writes.
    std::ofstream(home / "bench.stn") << "PORT LINE\n  DEVICE_PATH " << line.path()
                                      << "\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
                                         "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, M\nEND\n"
                                         "MASK M\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 1\nEND\n";
    gconsoleOperator ui;
    gnullEventSink events;
    gsettingsStore settings(home / "machine.settings");
    gstation station(gstationServices{ui, events, settings});
    exitOn(station.loadStation((home / "bench.stn").string()).code != gloadCode::ok, "loadStation");
    countingField field;
    gport& port = *station.ports().find("LINE");
    // Binds the VALUE response's field to field, so each decoded reply calls
    // countingField::decode.
    port.bindField(*station.drivers().find("RTU")->findMessage("VALUE"), field);
    gprocessingQueue queue;
    gpollingEngine engine(station, gengineServices{events, queue});

    engine.start();
    // The first decode is awaited before measuring, so opening the port and the first poll fall
    // outside both the time and the CPU figures. start may already be above 1.
    field.waitFor(1);
    long start = field.decoded();
    double cpuBefore = processCpuSeconds();
    long target = start;
    for (auto _ : state) {
        // target accumulates, 100 more decodes per iteration, because the decode count is never
        // reset.
        target += transactionsPerIteration;
        field.waitFor(target);
    }
    double cpu = processCpuSeconds() - cpuBefore;
    // The engine is stopped and the queue closed only after the CPU time is taken, so shutting
    // down is not counted.
    engine.stop();
    queue.close();
    report(state, cpu);
    // Counts only the decodes awaited from start onwards.
    state.counters["fields decoded/s"] =
        benchmark::Counter(static_cast<double>(target - start), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_enginePolling)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

// Keeps the median counters of each benchmark, for the ratios printed at the end.
class counterReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With three repetitions, the median is the middle run. Per-repetition rows and the
            // other aggregates are ignored.
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                counters[run.run_name.function_name] = run.counters;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, benchmark::UserCounters> counters;
};

// Engine over reference for both counters. 9000 against 10,000 transactions per second gives 0.90,
// just meeting the target. Nothing is printed unless both benchmarks ran.
void printRatios(const counterReporter& reporter) {
    const auto reference = reporter.counters.find("BM_referenceLoop");
    const auto engine = reporter.counters.find("BM_enginePolling");
    if (reference == reporter.counters.end() || engine == reporter.counters.end()) return;
    auto value = [](const benchmark::UserCounters& counters, const char* name) { return counters.at(name).value; };
    std::printf("engine/reference transactions per second: %.2f (target >= 0.90)\n",
                value(engine->second, "transactions/s") / value(reference->second, "transactions/s"));
    std::printf("engine/reference CPU per transaction: %.2f (target <= 1.30)\n",
                value(engine->second, "CPU us/transaction") / value(reference->second, "CPU us/transaction"));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Leftover arguments stop the program with status 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    counterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
