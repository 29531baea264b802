// Recording events: plog::write with the size rule trimming the file, against
// fwrite of the same lines to a file kept to the same size, then the ratio of the
// two rates (plog is held to at least half of fwrite's), in real time and in the
// recording thread's processor time (the writer thread works beside it).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "benchHome.h"
#include "log/plog.h"
#include "platform/consoleOperator.h"

namespace {

using namespace korval;

constexpr uint64_t logLimit = 8 << 20;
const std::string eventText = "Défaut de communications avec REDRESSEUR_04";

std::filesystem::path folder;

void BM_plogWrite(benchmark::State& state) {
    gconsoleOperator ui;
    plog log(ui);
    log.setTimeZone(gtimeZone::universal);
    log.setMaxSize(logLimit);
    std::filesystem::path file = folder / "plog.log";
    std::filesystem::remove(file);
    if (!log.open(file.string())) state.SkipWithError("log file");
    for (auto _ : state) log.write(eventText, 5, gorigin::local, gforward::no);
    log.flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_plogWrite)->Repetitions(3)->DisplayAggregatesOnly();

// The least a log can do: the finished line appended through stdio. An ever-growing
// file would fill the disk: it is emptied when it reaches the log's limit, so it
// too keeps taking new pages, as a file that only grows does.
void BM_fwrite(benchmark::State& state) {
    std::string line = "R 03/15/2025 14:02:03 - " + eventText + "\n";
    std::FILE* file = std::fopen((folder / "fwrite.log").c_str(), "w");
    if (!file) {
        state.SkipWithError("fwrite file");
        return;
    }
    uint64_t written = 0;
    for (auto _ : state) {
        std::fwrite(line.data(), 1, line.size(), file);
        written += line.size();
        if (written > logLimit) {
            std::fflush(file);
            if (ftruncate(fileno(file), 0) != 0) state.SkipWithError("ftruncate");
            std::rewind(file);
            written = 0;
        }
    }
    std::fflush(file);
    std::fclose(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_fwrite)->Repetitions(3)->DisplayAggregatesOnly();

struct eventTimes {
    double real = 0, cpu = 0;
};

// Keeps each benchmark's times per event: the medians of its repetitions.
class rateReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (median || run.run_type == Run::RT_Iteration)) {
                timePerEvent[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, eventTimes> timePerEvent;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    folder = bench::makeBenchHome();
    rateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto plogTime = reporter.timePerEvent.find("BM_plogWrite");
    auto fwriteTime = reporter.timePerEvent.find("BM_fwrite");
    if (plogTime != reporter.timePerEvent.end() && fwriteTime != reporter.timePerEvent.end()) {
        const eventTimes& p = plogTime->second;
        const eventTimes& f = fwriteTime->second;
        std::printf("plog/fwrite event rate ratio: %.2f in real time (target >= 0.5), %.2f in processor time\n",
                    f.real / p.real, f.cpu / p.cpu);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    benchmark::Shutdown();
    return 0;
}
