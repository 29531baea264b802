// Recognising a reply as the polling engine does: the reply arrives byte by byte
// and matchSequence runs over the whole buffer after each one. Against it, memmem
// searching the same buffer for the known reply after each byte. Printed after the
// runs: CPU time per received byte, pattern over memmem for each reply length
// (target: at most 20) and how the time per byte moves with the length (linear
// matching keeps it flat).
#include <benchmark/benchmark.h>
#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drivers/matchSequence.h"

namespace {

using namespace korval;

// Lengths printRatios looks up: index 0 is read as the shortest and index 2 as the longest. The
// BENCHMARK lines repeat these values as Args, so a length changed here and not there (or the
// reverse) gets no ratio line.
constexpr int replyLengths[] = {16, 64, 256};

// STX, a letter, two digits, ":" or "=", hexadecimal digits, CR: length bytes in all.
struct replyShape {
    // The whole reply as it arrives on the line: 16 bytes for a length of 16, since the six fixed
    // bytes plus length - 6 hex digits add up to length.
    std::string reply;
    // Three parsed patterns, passed to matchSequence in this order as one sequence. The reply as a
    // whole matches only when all three match in turn.
    gbytePattern prefix, pattern, suffix;
};

// Parses text from position 0 as one full pattern. Any result other than fieldLast prints the
// malformation, or "not one pattern" when there is none, and ends the program with status 1. So no
// benchmark ever runs with a pattern that failed to parse.
gbytePattern parsedOrExit(const std::string& text) {
    gbytePattern pattern;
    uint32_t position = 0;
    gpatternParse parse = parsePattern(gstr(text), position, gpatternVariant::full, pattern);
    if (parse.result != fieldLast) {
        std::fprintf(stderr, "%s: %s\n", text.c_str(), parse.malformation ? parse.malformation : "not one pattern");
        std::exit(1);
    }
    return pattern;
}

replyShape shapeOf(int length) {
    // The fixed bytes are STX, 'V', '4', '2', '=' and CR, six in all. A 64-byte reply therefore
    // carries 58 hex digits.
    const int hexDigits = length - 6;
    replyShape shape;
    shape.reply = "\x02V42=";
    // Digit i is entry (i * 7) % 16 of the table: i = 0 gives '0', 1 gives '7', 2 gives 'E', 3
    // gives '5'. Because 7 and 16 share no factor, each 16 digits in a row use every entry once.
    for (int i = 0; i < hexDigits; ++i) shape.reply += "0123456789ABCDEF"[(i * 7) % 16];
    shape.reply += '\r';
    shape.prefix = parsedOrExit("\"\\x02\"");
    // The repeat count in the pattern is built from hexDigits, so the pattern fits exactly the
    // reply built above.
    shape.pattern = parsedOrExit("@#{2}[:=]${" + std::to_string(hexDigits) + "}");
    shape.suffix = parsedOrExit("\"\\r\"");
    return shape;
}

// kIsRate divides by the measured time and kInvert turns the rate over, so the counter is time per
// received byte. For example, 1000 iterations of a 64-byte reply in 0.1 s is 64,000 bytes, which
// gives 1.5625 us per byte.
void perByte(benchmark::State& state, size_t length) {
    state.counters["per byte"] =
        benchmark::Counter(static_cast<double>(state.iterations() * length), benchmark::Counter::kIsRate |
                                                                                 benchmark::Counter::kInvert);
}

// Rescans the whole buffer received so far after each byte, so a reply of n bytes costs n calls on
// buffers of 1 to n bytes.
void BM_patternByteByByte(benchmark::State& state) {
    const replyShape shape = shapeOf(static_cast<int>(state.range(0)));
    const gbytePattern* sequence[] = {&shape.prefix, &shape.pattern, &shape.suffix};
    // The view points into shape, which lives until the function returns, so every substr taken
    // from it stays valid through the loop.
    const std::string_view reply = shape.reply;
    for (auto _ : state) {
        int found = 0;
        for (size_t received = 1; received <= reply.size(); ++received) {
            gsequenceMatch match = matchSequence(sequence, reply.substr(0, received), gmatchStart::anywhere,
                                                 gmatchLast::lazy);
            found += match.matched();
            benchmark::DoNotOptimize(match);
        }
        // Only the complete reply, ending in CR, should match. A match on an earlier prefix, or
        // none at all, makes found differ from 1 and marks the run as an error. perByteReporter
        // then drops that run.
        if (found != 1) state.SkipWithError("the reply was not recognised once, on its last byte");
    }
    perByte(state, reply.size());
}
BENCHMARK(BM_patternByteByByte)->Arg(16)->Arg(64)->Arg(256);

void BM_memmemByteByByte(benchmark::State& state) {
    const replyShape shape = shapeOf(static_cast<int>(state.range(0)));
    const std::string_view reply = shape.reply;
    for (auto _ : state) {
        int found = 0;
        for (size_t received = 1; received <= reply.size(); ++received) {
            // The needle is the whole reply. Until received reaches reply.size() it is longer than
            // the haystack, so only the last call can find it.
            const void* at = memmem(reply.data(), received, reply.data(), reply.size());
            found += at != nullptr;
            benchmark::DoNotOptimize(at);
        }
        if (found != 1) state.SkipWithError("memmem did not find the reply once");
    }
    perByte(state, reply.size());
}
BENCHMARK(BM_memmemByteByByte)->Arg(16)->Arg(64)->Arg(256);

// Keeps each run's CPU time per received byte, by benchmark and reply length (its
// argument).
class perByteReporter final : public benchmark::ConsoleReporter {
public:
    // Skips failed runs and aggregate rows. Each remaining run is keyed by function name and by
    // its argument string read as an integer ("64" gives 64). GetAdjustedCPUTime is CPU time per
    // iteration in run.time_unit: 2.56 us for a 256-byte reply becomes 2560 ns, which is 10 ns per
    // byte. The console reporter still prints every run afterwards.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            nanosecondsPerByte[run.run_name.function_name][std::stoi(run.run_name.args)] =
                run.GetAdjustedCPUTime() * nanosecondsPerUnit(run.time_unit) / lengthOf(run);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Function name, then reply length, then nanoseconds per byte. A later run with the same key
    // replaces the earlier one.
    std::map<std::string, std::map<int, double>> nanosecondsPerByte;

private:
    static double lengthOf(const Run& run) { return std::stod(run.run_name.args); }
    static double nanosecondsPerUnit(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            // Covers nanoseconds, which are already the target unit.
            default: return 1;
        }
    }
};

void printRatios(const perByteReporter& reporter) {
    const auto pattern = reporter.nanosecondsPerByte.find("BM_patternByteByByte");
    const auto plain = reporter.nanosecondsPerByte.find("BM_memmemByteByByte");
    // Prints nothing when either benchmark never ran, for example because it was filtered out on
    // the command line.
    if (pattern == reporter.nanosecondsPerByte.end() || plain == reporter.nanosecondsPerByte.end()) return;
    for (int length : replyLengths) {
        auto p = pattern->second.find(length);
        auto m = plain->second.find(length);
        if (p == pattern->second.end() || m == plain->second.end()) continue;
        std::printf("%3d-byte reply: pattern %.2f ns/byte, memmem %.2f ns/byte, ratio %.2f (target <= 20)\n", length,
                    p->second, m->second, p->second / m->second);
    }
    // Longest over shortest: 1 means the time per byte stays the same as the reply grows.
    auto shortest = pattern->second.find(replyLengths[0]);
    auto longest = pattern->second.find(replyLengths[2]);
    if (shortest != pattern->second.end() && longest != pattern->second.end()) {
        std::printf("pattern time per byte, %d-byte over %d-byte reply: %.2f (linear matching keeps it near 1)\n",
                    replyLengths[2], replyLengths[0], longest->second / shortest->second);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // True when arguments remain that Initialize did not consume. The program then stops with
    // status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    perByteReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Called after RunSpecifiedBenchmarks returns, so the reporter already holds every run.
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
