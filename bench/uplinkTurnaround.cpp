// Request-to-reply turnaround of the uplink on a pseudo-terminal, seen by the bus
// master: a minimal C loop that reads the frame and writes its reply (the
// reference), the uplink line answering 'U' itself, and the line answering a
// program-defined command through its program. Counters: median and p99 in
// microseconds. Target: the line's median for 'U' at most twice the reference's.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchHome.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"
#include "uplink/uplinkLine.h"

namespace {

using namespace korval;
using clock = std::chrono::steady_clock;

void exitOn(bool failed, const char* what) {
    if (!failed) return;
    std::perror(what);
    std::exit(1);
}

std::string withBcc(std::string bytes) {
    uint8_t sum = 0;
    for (char c : bytes) sum ^= static_cast<uint8_t>(c);
    return bytes + static_cast<char>(sum);
}
std::string requestFrame(const std::string& data) { return withBcc("\x02\x20" + data + "\x03"); }

// A raw pseudo-terminal pair; the master is the bus master's end.
struct rawPty {
    rawPty() {
        char name[256] = {};
        exitOn(openpty(&master, &slave, name, nullptr, nullptr) != 0, "openpty");
        for (int fd : {master, slave}) {
            termios raw{};
            tcgetattr(fd, &raw);
            cfmakeraw(&raw);
            tcsetattr(fd, TCSANOW, &raw);
        }
        path = name;
    }
    ~rawPty() {
        close(master);
        close(slave);
    }
    int master = -1, slave = -1;
    std::string path;
};

// Reads from fd until a frame's ETX and the byte after it; false after 2 s of silence.
bool readFrame(int fd) {
    bool etx = false;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 2000) <= 0) return false;
        char bytes[64];
        const ssize_t count = read(fd, bytes, sizeof bytes);
        if (count <= 0) return false;
        for (ssize_t i = 0; i < count; ++i) {
            if (etx) return true;
            etx = bytes[i] == '\x03';
        }
    }
}

// The reference: reads each request frame on the slave and writes a fixed reply.
class referenceSlave {
public:
    explicit referenceSlave(int slave) : slave_(slave), thread_([this] { answer(); }) {}
    ~referenceSlave() {
        stop_ = true;
        thread_.join();
    }

private:
    void answer() {
        const std::string reply = withBcc("\x06\x20U-\x03");
        while (!stop_) {
            if (readFrame(slave_)) exitOn(write(slave_, reply.data(), reply.size()) < 0, "write");
        }
    }
    int slave_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One exchange per iteration, timed from the request's write to the reply's BCC.
void measure(benchmark::State& state, int master, const std::string& frame) {
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = clock::now();
        exitOn(write(master, frame.data(), frame.size()) < 0, "write");
        if (!readFrame(master)) {
            state.SkipWithError("no reply");
            return;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    auto at = [&](double share) { return samples[static_cast<size_t>(share * static_cast<double>(samples.size() - 1))]; };
    state.counters["median us"] = at(0.5);
    state.counters["p99 us"] = at(0.99);
}

void BM_referenceLoop(benchmark::State& state) {
    rawPty line;
    referenceSlave slave(line.slave);
    measure(state, line.master, requestFrame("U"));
}
BENCHMARK(BM_referenceLoop)->UseRealTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A station whose command 'V' runs a program that answers at once.
const char* stationText =
    "PROGRAM ANSWER\n  CODE \"SABUSREPLY \\\"1\\\"\"\nEND\n"
    "REQUEST VALUE\n  OPCODE V\n  TYPE PROGRAM, ANSWER\nEND\n";

// The uplink line on a pseudo-terminal, with a station at work attached.
class uplinkAtWork {
public:
    uplinkAtWork()
        : home_(bench::makeBenchHome()),
          machine_(home_ / "machine.settings"),
          station_({operator_, events_, machine_}),
          commands_(nullptr, events_),
          console_(operator_) {
        std::ofstream(home_ / "bench.stn") << stationText;
        exitOn(station_.loadStation((home_ / "bench.stn").string()).code != gloadCode::ok, "loadStation");
        runtime_ = std::make_unique<gstationRuntime>(station_, gruntimeServices{events_, nullptr, nullptr, nullptr,
                                                                                &console_});
        runtime_->start();
        link_ = std::make_unique<guplinkStation>(guplinkStation{station_, runtime_->operations(), console_});
        commands_.attach(link_.get());
        line_ = std::make_unique<guplinkLine>(pty_.path, commands_, events_, machine_);
        exitOn(!line_->open({}, gsaveSettings::dontSave), "open uplink");
    }
    ~uplinkAtWork() {
        line_.reset();
        commands_.attach(nullptr);
        runtime_->stop(std::chrono::milliseconds(0));
        runtime_.reset();
        station_.unload();
        std::filesystem::remove_all(home_);
    }
    int master() const { return pty_.master; }

private:
    std::filesystem::path home_;
    gconsoleOperator operator_;
    gnullEventSink events_;
    gsettingsStore machine_;
    gstation station_;
    guplinkCommands commands_;
    sclOperatorConsole console_;
    std::unique_ptr<gstationRuntime> runtime_;
    std::unique_ptr<guplinkStation> link_;
    rawPty pty_;
    std::unique_ptr<guplinkLine> line_;
};

void BM_uplinkUser(benchmark::State& state) {
    uplinkAtWork uplink;
    measure(state, uplink.master(), requestFrame("U"));
}
BENCHMARK(BM_uplinkUser)->UseRealTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_uplinkProgramCommand(benchmark::State& state) {
    uplinkAtWork uplink;
    measure(state, uplink.master(), requestFrame("V"));
}
BENCHMARK(BM_uplinkProgramCommand)->UseRealTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// Keeps the counters of each benchmark, for the ratio printed at the end.
class counterReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred) counters[run.run_name.function_name] = run.counters;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, benchmark::UserCounters> counters;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    counterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto reference = reporter.counters.find("BM_referenceLoop");
    const auto user = reporter.counters.find("BM_uplinkUser");
    if (reference != reporter.counters.end() && user != reporter.counters.end()) {
        std::printf("uplink 'U'/reference median turnaround: %.2f (target <= 2.00)\n",
                    user->second.at("median us").value / reference->second.at("median us").value);
    }
    benchmark::Shutdown();
    return 0;
}
