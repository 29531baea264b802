// The cost of checking a password at sign-on, for the record (no target): the
// salted digest with its constant-time comparison alone, and the whole check
// through gsecurity (the security lock, the look-up by name, the digest, the
// comparison). Printed after the runs: nanoseconds of processor time per check.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchHome.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "users/passwordDigest.h"
#include "users/security.h"

namespace {

using namespace korval;

// Set in main to the gsecurity built there, and used only while that object is alive.
gsecurity* security = nullptr;

void BM_digestCheck(benchmark::State& state) {
    // New random salts on each run. The stored digest is made once, and each iteration repeats
    // only the digest and the constant-time comparison.
    const uint32_t globalSalt = randomSalt(), userSalt = randomSalt();
    const gsha1Digest stored = passwordDigest(globalSalt, userSalt, "alice-password");
    for (auto _ : state) {
        benchmark::DoNotOptimize(sameDigest(stored, passwordDigest(globalSalt, userSalt, "alice-password")));
    }
}
BENCHMARK(BM_digestCheck);

void BM_securityCheck(benchmark::State& state) {
    // The whole check by name, going through the user that main adds before the runs.
    for (auto _ : state) benchmark::DoNotOptimize(security->checkPassword("alice", "alice-password"));
}
BENCHMARK(BM_securityCheck);

class checkReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Runs with errors are skipped. Both benchmarks keep the default time unit,
            // nanoseconds, so the adjusted processor time per iteration prints as ns per check.
            if (!run.error_occurred) nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::filesystem::path folder = bench::makeBenchHome();
    std::ofstream(folder / "machine-id") << "korval-bench-machine\n";
    // Set before the gsecurity below is constructed, so the variable is already in place when it
    // is built.
    setenv("KORVAL_MACHINE_ID_FILE", (folder / "machine-id").c_str(), 1);
    {
        gconsoleOperator console;
        gnullEventSink events;
        gsettingsStore machine(folder / "machine.settings");
        gsecurity opened({console, events, machine});
        if (opened.addUser("alice", "alice-password", "alice-password").outcome != guserOutcome::done) {
            std::fputs("signOn: alice could not be added\n", stderr);
            return 1;
        }
        // Published only after alice exists, so the check benchmark never runs against an empty
        // user list.
        security = &opened;
        checkReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // One line per benchmark, in the map's name order.
        for (const auto& [name, ns] : reporter.nanoseconds) std::printf("%s: %.0f ns per check\n", name.c_str(), ns);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    benchmark::Shutdown();
    return 0;
}
