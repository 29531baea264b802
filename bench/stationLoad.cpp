// Loading a large station file: the loader against a plain read-and-split of the
// same file, then the two figures the loader is held to: load time over split time
// (at most 2.5, aiming at 2) and the peak heap growth of one load over the file
// size (at most 4).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "benchHome.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "station/station.h"

// Heap accounting: the whole process's malloc family is replaced by forwarders to
// the C library's own allocator, since gstr allocates with malloc and operator new
// reaches malloc too. They count only while a measurement is on, so timed runs pay
// one test of a flag. Sanitizers interpose malloc themselves: their builds skip it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVAL_BENCH_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KORVAL_BENCH_HEAP 0
#endif
#endif
#ifndef KORVAL_BENCH_HEAP
#define KORVAL_BENCH_HEAP 1
#endif

namespace {

// Bytes allocated less bytes freed since counting began, and the highest it reached.
std::atomic<bool> heapCounting{false};
std::atomic<int64_t> heapCurrent{0};
std::atomic<int64_t> heapPeak{0};

}  // namespace

#if KORVAL_BENCH_HEAP
namespace {

bool counting() { return heapCounting.load(std::memory_order_relaxed); }

void countAllocated(void* block) {
    if (!block || !counting()) return;
    int64_t now = heapCurrent += static_cast<int64_t>(malloc_usable_size(block));
    int64_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void countFreed(void* block) {
    if (block && counting()) heapCurrent -= static_cast<int64_t>(malloc_usable_size(block));
}

}  // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    countAllocated(block);
    return block;
}
void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    countAllocated(block);
    return block;
}
void* realloc(void* block, size_t size) {
    if (!counting()) return __libc_realloc(block, size);
    int64_t before = block ? static_cast<int64_t>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    if (!moved && size != 0) return moved;  // the old block is untouched
    heapCurrent -= before;
    countAllocated(moved);
    return moved;
}
void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    countAllocated(block);
    return block;
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* block = memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}
void free(void* block) {
    countFreed(block);
    __libc_free(block);
}
}
#endif

namespace {

using namespace korval;

constexpr int registerCount = 20000;
constexpr int driverCount = 50;
constexpr int commandsPerDriver = 20;
constexpr int portCount = 5;
constexpr int pollsPerPort = 12;
constexpr int programCount = 500;
constexpr int codeLinesPerProgram = 20;
constexpr int parameterCount = 10;

std::string numbered(const char* prefix, int n, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
    return text;
}

std::string driverName(int d) { return numbered("DRV_", d, 2); }
std::string commandName(int c) { return numbered("CMD_", c, 2); }
std::string maskName(int d, int c) { return numbered("MSK_", d * commandsPerDriver + c, 4); }
std::string programName(int p) { return numbered("PROG_", p, 3); }
std::string registerName(int r) { return numbered("REG_", r, 5); }

void writePorts(std::string& out) {
    for (int p = 0; p < portCount; ++p) {
        out += "PORT LINE_" + std::to_string(p) + "\n  TITLE \"Equipment line " + std::to_string(p) +
               "\"\n  DEVICE ttyKORVAL" + std::to_string(p) +
               "\n  SETTINGS 9600, 8N1, no flow control\n  LINE_TERM CR\n  DELAY 50\n  POLLING_SEQUENCE\n";
        for (int i = 0; i < pollsPerPort; ++i) {
            int d = (p * pollsPerPort + i) % driverCount;
            out += "    POLL " + driverName(d) + ", " + commandName(i % commandsPerDriver) + "\n";
        }
        out += "  END\nEND\n\n";
    }
}

void writeDrivers(std::string& out) {
    for (int d = 0; d < driverCount; ++d) {
        out += "DRIVER " + driverName(d) + "\n  TITLE \"Rack controller " + std::to_string(d) +
               "\"\n  TIMEOUT 0.5\n  TOLERANCE 2\n";
        for (int c = 0; c < commandsPerDriver; ++c) {
            out += "  COMMAND " + commandName(c) + ", \"\\x02Q" + std::to_string(c) + "\\r\", RSP_" +
                   std::to_string(c) + "\n";
        }
        for (int c = 0; c < commandsPerDriver; ++c) {
            out += "  RESPONSE RSP_" + std::to_string(c) + ", " + maskName(d, c) + "\n";
        }
        out += "END\n\n";
    }
}

void writeMasks(std::string& out) {
    for (int d = 0; d < driverCount; ++d) {
        for (int c = 0; c < commandsPerDriver; ++c) {
            out += "MASK " + maskName(d, c) + "\n  PATTERN \"Q" + std::to_string(c) +
                   "=[0-9]+\"\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.5\nEND\n\n";
        }
    }
}

// Four register classes in turn, each with its title, a level and a class's usual keywords.
void writeRegister(std::string& out, int r) {
    static const char* const words[] = {"BISTATE_REG", "DIGITAL_REG", "ANALOG_REG", "STRING_REG"};
    out += std::string(words[r % 4]) + " " + registerName(r) + "\n  TITLE \"Supervised point " + std::to_string(r) +
           "\"\n";
    switch (r % 4) {
        case 0:
            out += "  LEVEL LATCHING ALARM\n  ON_LOG_STR \"Défaut équipement\"\n  OFF_LOG_STR \"Retour normal\"\n";
            out += "  ON_CONTROL " + programName(r % programCount) + "\n";
            break;
        case 1: out += "  LEVEL STATUS\n  LOG_MODE FILE ONLY\n"; break;
        case 2: out += "  LEVEL ALARM\n  AUTO_MASK YES\n  SET_TITLE YES\n  MASK_LOG_STR \"Mesure masquée\"\n"; break;
        default: out += "  LEVEL NONE\n  LOCAL YES\n  HIDDEN NO\n"; break;
    }
    out += "END\n\n";
}

void writeProgram(std::string& out, int p) {
    out += "PROGRAM " + programName(p) + "\n  TITLE \"Procedure " + std::to_string(p) + "\"\n";
    for (int line = 1; line <= codeLinesPerProgram; ++line) {
        std::string number = std::to_string(line * 10);
        switch (line % 3) {
            case 0: out += "  CODE \"" + number + " REM step " + std::to_string(line) + " of the procedure\"\n"; break;
            case 1:
                out += "  CODE \"" + number + " IF REG(\\\"" + registerName((p * 40 + line) % registerCount) +
                       "\\\") > 5 THEN GOSUB 900\"\n";
                break;
            default: out += "  CODE \"" + number + " PRINT \\\"Valeur \\\"; I, J\"\n"; break;
        }
    }
    out += "END\n\n";
}

std::string stationText() {
    std::string out = "# Benchmark station: generated, not for use.\n\n";
    writePorts(out);
    writeDrivers(out);
    writeMasks(out);
    for (int r = 0; r < registerCount; ++r) writeRegister(out, r);
    for (int p = 0; p < parameterCount; ++p) {
        out += "PARAMETER " + numbered("PARAM_", p, 2) + "\n  DEFAULT \"" + std::to_string(p * 1.5) + "\"\nEND\n\n";
    }
    for (int p = 0; p < programCount; ++p) writeProgram(out, p);
    return out;
}

// The temporary home, its settings store, the generated file and the station model.
struct benchStation {
    std::filesystem::path home;
    std::filesystem::path file;
    std::unique_ptr<gsettingsStore> settings;
    gconsoleOperator ui;
    gnullEventSink events;
    std::unique_ptr<gstation> station;
    int64_t firstLoadPeak = 0;  // peak heap growth of the process's first load
};

benchStation* fixture = nullptr;

void setUp(benchStation& b) {
    b.home = bench::makeBenchHome();
    b.settings = std::make_unique<gsettingsStore>(b.home / "machine.settings");
    b.station = std::make_unique<gstation>(gstationServices{b.ui, b.events, *b.settings});
    b.file = b.home / "large.stn";
    std::ofstream(b.file, std::ios::binary) << stationText();
    // The heap is measured on the process's first load: a later one takes the
    // blocks the pool kept from the unloaded station, which would not show as growth.
    heapCurrent = 0;
    heapPeak = 0;
    heapCounting = true;
    gloadOutcome outcome = b.station->loadStation(b.file.string());
    heapCounting = false;
    b.firstLoadPeak = heapPeak.load();
    if (outcome.code != gloadCode::ok) {
        std::fprintf(stderr, "generated station does not load: code %d at line %u near \"%s\" (%s)\n",
                     static_cast<int>(outcome.code), outcome.line, outcome.word.c_str(), outcome.detail.c_str());
        std::exit(1);
    }
}

void BM_loadStation(benchmark::State& state) {
    for (auto _ : state) {
        // Into an empty model: unloading the previous round is not loading.
        state.PauseTiming();
        fixture->station->unload();
        state.ResumeTiming();
        gloadOutcome outcome = fixture->station->loadStation(fixture->file.string());
        if (outcome.code != gloadCode::ok) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(fixture->file)));
}
// Five repetitions each, for a ratio that a busy machine moves less.
BENCHMARK(BM_loadStation)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

// The least any line reader must do: every line read through a buffered stream and
// its first word split off.
void BM_readAndSplit(benchmark::State& state) {
    std::string line;
    for (auto _ : state) {
        std::ifstream in(fixture->file, std::ios::binary);
        size_t words = 0;
        while (std::getline(in, line)) {
            std::string_view text = line;
            size_t start = text.find_first_not_of(" \t\r");
            if (start == std::string_view::npos) continue;
            size_t stop = text.find_first_of(" \t\r", start);
            std::string_view word = text.substr(start, stop == std::string_view::npos ? stop : stop - start);
            words += word.size();
        }
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(fixture->file)));
}
BENCHMARK(BM_readAndSplit)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

// The console reporter, keeping each benchmark's real time per iteration: the
// median of its repetitions, or its one run without repetitions. Both benchmarks
// share one time unit, so the times compare as they are.
class timingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) {
                timePerIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> timePerIteration;
};

void printRatios(const timingReporter& reporter, benchStation& b) {
    auto load = reporter.timePerIteration.find("BM_loadStation");
    auto split = reporter.timePerIteration.find("BM_readAndSplit");
    if (load != reporter.timePerIteration.end() && split != reporter.timePerIteration.end()) {
        std::printf("load/split time ratio: %.2f (target <= 2.5, goal 2)\n", load->second / split->second);
    }
    auto fileSize = static_cast<double>(std::filesystem::file_size(b.file));
    if (!KORVAL_BENCH_HEAP) {
        std::printf("peak heap/file size ratio: not measured in a sanitizer build\n");
        return;
    }
    const int64_t peak = b.firstLoadPeak;
    std::printf("file size: %.0f bytes; peak heap growth of a load: %lld bytes\n", fileSize,
                static_cast<long long>(peak));
    std::printf("peak heap/file size ratio: %.2f (target <= 4)\n", static_cast<double>(peak) / fileSize);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchStation b;
    setUp(b);
    fixture = &b;
    timingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, b);
    b.station.reset();
    b.settings.reset();
    std::error_code ignored;
    std::filesystem::remove_all(b.home, ignored);
    benchmark::Shutdown();
    return 0;
}
