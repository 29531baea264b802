// Detached processes by posix_spawn. Reaping: each launched process has a detached
// thread that waits for that process id alone, so the station needs no SIGCHLD
// handler and never takes the status of a child someone else waits for. The child
// gets an empty signal mask and default dispositions, since the station's threads
// block the signals its main thread waits for, and closes every descriptor from 3
// up whether or not it was opened close-on-exec.
#include "platform/processLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace korval {

namespace {

constexpr std::string_view shellCharacters = "|&;<>()$`\\'*?[]{}~\n\r";

// Owns the attributes and file actions of one spawn.
class spawnSetup {
public:
    spawnSetup() {
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_init(&actions_);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    ~spawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    spawnSetup(const spawnSetup&) = delete;
    spawnSetup& operator=(const spawnSetup&) = delete;

    const posix_spawnattr_t* attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

void reapWhenEnded(pid_t pid) {
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child is reaped if it has ended already, else it
        // stays a zombie until the station ends; the launch itself succeeded.
        ::waitpid(pid, nullptr, WNOHANG);
    }
}

}  // namespace

gcommandLine splitCommandLine(std::string_view text) {
    gcommandLine line;
    if (text.find_first_of(shellCharacters) != std::string_view::npos) {
        line.needsShell = true;
        return line;
    }
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            if (!inWord) line.words.emplace_back();
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            inWord = false;
        } else {
            if (!inWord) line.words.emplace_back();
            inWord = true;
            line.words.back() += c;
        }
    }
    return line;
}

std::optional<pid_t> launchDetached(std::string_view commandLine) {
    const gcommandLine line = splitCommandLine(commandLine);
    std::vector<std::string> words =
        line.needsShell ? std::vector<std::string>{"/bin/sh", "-c", std::string(commandLine)} : line.words;
    if (words.empty()) return std::nullopt;
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    const spawnSetup setup;
    pid_t pid = 0;
    const int failure = line.needsShell
                            ? ::posix_spawn(&pid, arguments[0], setup.actions(), setup.attributes(), arguments.data(), environ)
                            : ::posix_spawnp(&pid, arguments[0], setup.actions(), setup.attributes(), arguments.data(), environ);
    if (failure != 0) return std::nullopt;
    reapWhenEnded(pid);
    return pid;
}

}  // namespace korval
