// korval-sim: plays equipment on a pseudo-terminal so that station files can be
// tried without hardware.
//   korval-sim RULES [--link PATH] [--control PATH]
// Prints the terminal's path on stdout, then serves until SIGINT or SIGTERM.
// Exit status: 0 after a signal, 1 when the terminal or a path fails, 2 for a
// rules file that cannot be read, 64 for a wrong command line.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator.h"

namespace {

using namespace korval;

constexpr int failed = 1;
constexpr int badRules = 2;
constexpr int usageError = 64;

// The simulator the signal handlers stop; lock-free, so the handlers may read it.
std::atomic<simulator*> running{nullptr};

void onSignal(int) {
    if (simulator* sim = running.load()) sim->stop();
}

struct arguments {
    std::string rules, link, control;
};

bool readArguments(int argc, char** argv, arguments& out) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if ((word == "--link" || word == "--control") && i + 1 < argc) {
            (word == "--link" ? out.link : out.control) = argv[++i];
        } else if (out.rules.empty() && !word.empty() && word[0] != '-') {
            out.rules = word;
        } else {
            return false;
        }
    }
    return !out.rules.empty();
}

int fail(const std::string& cause) {
    std::fprintf(stderr, "korval-sim: %s\n", cause.c_str());
    return failed;
}

// The link is made beside its final name and renamed over it, so that a program
// watching the path never finds it missing.
bool makeLink(const std::string& target, const std::string& link, std::string& error) {
    std::string beside = link + ".new";
    unlink(beside.c_str());  // a leftover of an earlier run, if any; symlink reports what matters
    if (symlink(target.c_str(), beside.c_str()) != 0 || rename(beside.c_str(), link.c_str()) != 0) {
        error = link + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool catchSignals(std::string& error) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0) return true;
    error = std::string("sigaction: ") + std::strerror(errno);
    return false;
}

// Signals are caught first: one that comes while the terminal and the paths are
// made waits in the simulator's wake pipe, and run() ends at once.
int serve(simulator& sim, const arguments& args) {
    std::string error;
    running = &sim;
    if (!catchSignals(error) || !sim.openTerminal(error)) return fail(error);
    if (!args.control.empty() && !sim.listenControl(args.control, error)) return fail(error);
    if (!args.link.empty() && !makeLink(sim.terminalPath(), args.link, error)) return fail(error);
    std::printf("%s\n", sim.terminalPath().c_str());
    std::fflush(stdout);
    bool served = sim.run(error);
    if (!args.link.empty()) unlink(args.link.c_str());
    return served ? 0 : fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    arguments args;
    if (!readArguments(argc, argv, args)) {
        std::fprintf(stderr, "usage: korval-sim RULES [--link PATH] [--control PATH]\n");
        return usageError;
    }
    simRules rules;
    simRulesParse parse = loadSimRules(args.rules, rules);
    if (!parse.ok) {
        std::string where = args.rules + (parse.line ? ":" + std::to_string(parse.line) : "");
        std::fprintf(stderr, "korval-sim: %s: %s\n", where.c_str(), parse.message.c_str());
        return badRules;
    }
    simulator sim(std::move(rules));
    int status = serve(sim, args);
    running = nullptr;
    return status;
}
