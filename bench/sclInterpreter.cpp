// The SCL interpreter against two BASIC interpreters of the distribution: four
// programs (a numeric FOR loop, string building, a GOSUB-heavy loop with
// comparisons, filling and summing an array), each run by our interpreter in this
// process and by bwbasic and yabasic as programs on equivalent files, timed in
// processor time (ours: this process's; theirs: the child's, user and system), so
// that other work on a shared machine does not decide the ratios. Prints loop
// iterations per second and the ratios we are held to: at least 10 times bwbasic
// and as fast as yabasic on each program. Then appending to a long string in place:
// 40,000 appends of 1,000 bytes, held to well under a second.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "scl/program.h"
#include "scl/sclConsoleTask.h"
#include "station/station.h"

extern char** environ;

namespace {

using namespace korval;

// Each measured run lasts at least this long; the loop count doubles until it does.
constexpr double minimumSeconds = 0.25;
constexpr uint64_t firstCount = 1000;
constexpr int bestOf = 3;
constexpr uint64_t largestCount = uint64_t(1) << 26;

enum class dialect { scl, bwbasic, yabasic };

// Program lines of one dialect: bwbasic wants line numbers and SYSTEM to leave,
// yabasic names its subroutines by labels; the texts are otherwise the same program.
class programText {
public:
    explicit programText(dialect d) : dialect_(d) {}
    programText& line(const std::string& text) {
        if (dialect_ == dialect::bwbasic) text_ += std::to_string(number_ += 10) + " ";
        text_ += prefix_ + text + "\n";
        prefix_.clear();
        return *this;
    }
    // The next line starts the subroutine that gosub() calls.
    programText& subroutine() {
        if (dialect_ == dialect::yabasic) return line("LABEL check");
        if (dialect_ == dialect::bwbasic) number_ = subroutineLine - 10;
        if (dialect_ == dialect::scl) prefix_ = std::to_string(subroutineLine) + " ";
        return *this;
    }
    // A one-line IF: yabasic writes it without THEN.
    std::string ifThen(const std::string& condition, const std::string& statement) const {
        if (dialect_ == dialect::yabasic) return "IF (" + condition + ") " + statement;
        return "IF " + condition + " THEN " + statement;
    }
    std::string gosub() const {
        return dialect_ == dialect::yabasic ? "GOSUB check" : "GOSUB " + std::to_string(subroutineLine);
    }
    std::string finish() {
        if (dialect_ == dialect::bwbasic) line("SYSTEM");
        return text_;
    }

private:
    static constexpr int subroutineLine = 1000;
    dialect dialect_;
    std::string text_;
    std::string prefix_;
    int number_ = 0;
};

std::string array(dialect d, const std::string& index) {
    return d == dialect::scl ? "A[" + index + "]" : "A(" + index + ")";
}

std::string numericLoop(dialect d, uint64_t n) {
    programText p(d);
    p.line("S = 0").line("FOR I = 1 TO " + std::to_string(n)).line("S = S + I * 2 - I / 4").line("NEXT I");
    return p.line("PRINT S").finish();
}

// With LEN and MID$ when the interpreter has them, else with a length counter.
std::string stringBuilding(dialect d, uint64_t n, bool withLen) {
    programText p(d);
    p.line("A$ = \"\"").line("C = 0").line("FOR I = 1 TO " + std::to_string(n)).line("A$ = A$ + \"ab\"");
    if (withLen) {
        p.line(p.ifThen("LEN(A$) > 60", "A$ = MID$(A$, 5, 20)"));
    } else {
        p.line("C = C + 2").line(p.ifThen("C > 60", "A$ = \"abababababababababab\""));
        p.line(p.ifThen("C > 60", "C = 20"));
    }
    return p.line("NEXT I").line("PRINT A$").finish();
}

std::string gosubLoop(dialect d, uint64_t n) {
    programText p(d);
    p.line("M = 0").line("FOR I = 1 TO " + std::to_string(n)).line(p.gosub()).line("NEXT I").line("PRINT M").line("END");
    p.subroutine().line(p.ifThen("I > M", "M = I")).line(p.ifThen("I < 0", "M = 0")).line("RETURN");
    return p.finish();
}

std::string arrayFill(dialect d, uint64_t n) {
    programText p(d);
    const std::string count = std::to_string(n);
    if (d != dialect::scl) p.line("DIM A(" + count + ")");
    p.line("FOR I = 1 TO " + count).line(array(d, "I") + " = I").line("NEXT I");
    p.line("S = 0").line("FOR I = 1 TO " + count).line("S = S + " + array(d, "I")).line("NEXT I");
    return p.line("PRINT S").finish();
}

// A$ = A$ + B$ with B$ of 1,000 bytes, count times.
std::string appending(uint64_t count) {
    programText p(dialect::scl);
    p.line("B$ = \"x\" : FOR I = 1 TO 10 : B$ = B$ + B$ : NEXT : B$ = LEFT$(B$, 1000)").line("A$ = \"\"");
    p.line("FOR I = 1 TO " + std::to_string(count)).line("A$ = A$ + B$").line("NEXT I");
    return p.line("PRINT LEN(A$)").finish();
}

// Our interpreter, in this process, on a program of the bench's own station.
class sclRunner {
public:
    sclRunner()
        : home_(std::filesystem::temp_directory_path() / ("korval-bench-scl-" + std::to_string(getpid()))),
          settings_((std::filesystem::create_directories(home_), home_ / "machine.settings")),
          station_({console_, events_, settings_}),
          sink_(std::fopen("/dev/null", "w")) {}
    ~sclRunner() {
        std::fclose(sink_);
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // False when the program ended with a script error.
    bool run(const std::string& text) {
        gprogram program(station_);
        program.setName("bench");
        program.setText(gstr(std::string_view(text)));
        sclConsoleTask task(program, {}, sink_, nullptr, nullptr);
        return task.runToEnd();
    }

private:
    std::filesystem::path home_;
    gconsoleOperator console_;
    gnullEventSink events_;
    gsettingsStore settings_;
    gstation station_;
    std::FILE* sink_;
};

// Processor seconds this process has used.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Another interpreter as a child process on a program file; its processor seconds
// are added to used. False when it is missing or fails.
bool runProgramFile(const char* interpreter, const std::filesystem::path& file, double& used) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string path = file.string();
    char* argv[] = {const_cast<char*>(interpreter), path.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, interpreter, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) return false;
    }
    used += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isInstalled(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Processor seconds of one run: this process's and what run adds for its
// children; negative when it fails.
template <class Run>
double timed(Run& run, uint64_t n) {
    double children = 0;
    const double start = processSeconds();
    if (!run(n, children)) return -1;
    return processSeconds() - start + children;
}

// Loop iterations per second of one interpreter on one program: the loop count
// doubles until a run lasts long enough, then the best of a few runs of that count
// counts. 0 when a run fails.
template <class Run>
double iterationsPerSecond(Run run) {
    uint64_t n = firstCount;
    double best = timed(run, n);
    while (best >= 0 && best < minimumSeconds && n < largestCount) best = timed(run, n *= 2);
    for (int again = 1; again < bestOf && best >= 0; ++again) {
        const double seconds = timed(run, n);
        if (seconds < 0) return 0;
        best = std::min(best, seconds);
    }
    return best > 0 ? static_cast<double>(n) / best : 0;
}

struct benchProgram {
    std::string name;
    std::function<std::string(dialect, uint64_t)> text;
};

void printRatio(const char* against, double ours, double theirs, double target) {
    if (theirs <= 0) {
        std::printf("    %-8s skipped (not installed or failed)\n", against);
        return;
    }
    const double ratio = ours / theirs;
    std::printf("    %-8s %12.0f it/s   ours/%s %7.2f (target >= %.1f)%s\n", against, theirs, against, ratio, target,
                ratio >= target ? "" : "  BELOW TARGET");
}

// Appending to a long string: the best of a few runs.
void printAppending(sclRunner& scl) {
    constexpr uint64_t appends = 40000;
    constexpr double target = 0.5;
    const std::string text = appending(appends);
    auto run = [&](uint64_t, double&) { return scl.run(text); };
    double best = timed(run, appends);
    for (int again = 1; again < bestOf && best >= 0; ++again) best = std::min(best, timed(run, appends));
    std::printf("appending 1,000 bytes %llu times\n", static_cast<unsigned long long>(appends));
    if (best < 0) {
        std::printf("    scl      failed\n");
        return;
    }
    std::printf("    %-8s %12.3f s   (target < %.1f s)%s\n", "scl", best, target, best < target ? "" : "  ABOVE TARGET");
}

}  // namespace

int main() {
    sclRunner scl;
    const bool withLen = scl.run("X = LEN(MID$(\"abc\", 2, 1))");
    const benchProgram programs[] = {
        {"numeric FOR loop", numericLoop},
        {withLen ? "string building with LEN/MID$" : "string building (concatenation; LEN/MID$ not built yet)",
         [withLen](dialect d, uint64_t n) { return stringBuilding(d, n, withLen); }},
        {"GOSUB loop with comparisons", gosubLoop},
        {"array fill and sum", arrayFill},
    };
    const bool haveBwbasic = isInstalled("bwbasic"), haveYabasic = isInstalled("yabasic");
    if (!haveBwbasic) std::printf("note: bwbasic is not installed, its comparisons are skipped\n");
    if (!haveYabasic) std::printf("note: yabasic is not installed, its comparisons are skipped\n");
    const auto folder = std::filesystem::temp_directory_path() / ("korval-bench-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto other = [&](const char* interpreter, dialect d, const benchProgram& program) {
        return [&, interpreter, d](uint64_t n, double& used) {
            const auto file = folder / (std::string(interpreter) + ".bas");
            std::ofstream(file, std::ios::binary) << program.text(d, n);
            return runProgramFile(interpreter, file, used);
        };
    };
    for (const benchProgram& program : programs) {
        const double ours =
            iterationsPerSecond([&](uint64_t n, double&) { return scl.run(program.text(dialect::scl, n)); });
        std::printf("%s\n    %-8s %12.0f it/s\n", program.name.c_str(), "scl", ours);
        const double bw = haveBwbasic ? iterationsPerSecond(other("bwbasic", dialect::bwbasic, program)) : 0;
        const double yab = haveYabasic ? iterationsPerSecond(other("yabasic", dialect::yabasic, program)) : 0;
        printRatio("bwbasic", ours, bw, 10);
        printRatio("yabasic", ours, yab, 1.0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    printAppending(scl);
    return 0;
}
