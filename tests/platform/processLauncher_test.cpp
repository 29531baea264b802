// Detached processes: how a command line is read, what the child inherits (no
// descriptor beyond 0, 1 and 2, no blocked signal, a session of its own), and that
// an ended child is reaped rather than left a zombie.
#include "platform/processLauncher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/temporaryHome.h"

namespace korval::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(splitCommandLine, wordsQuotesAndTheShell) {
    struct lineCase {
        const char* text;
        std::vector<std::string> words;
        bool shell;
    };
    const lineCase cases[] = {
        {"prog  a\tb ", {"prog", "a", "b"}, false},
        {R"("my prog" "a b" c"" "")", {"my prog", "a b", "c", ""}, false},
        {R"(x"y z"w)", {"xy zw"}, false},
        {R"("open end)", {"open end"}, false},
        {"   ", {}, false},
        {"echo hi > out", {}, true},
        {"a | b", {}, true},
        {"echo $HOME", {}, true},
        {"ls *.txt", {}, true},
        {"it's", {}, true},
    };
    for (const lineCase& c : cases) {
        const gcommandLine line = splitCommandLine(c.text);
        EXPECT_EQ(line.words, c.words) << c.text;
        EXPECT_EQ(line.needsShell, c.shell) << c.text;
    }
}

TEST(launchDetached, refusesWhatCannotStart) {
    EXPECT_FALSE(launchDetached(""));
    EXPECT_FALSE(launchDetached("  "));
    EXPECT_FALSE(launchDetached("korval-no-such-program --flag"));
    EXPECT_FALSE(launchDetached((temporaryHome() / "missing").string()));
}

// The status line of /proc/PID/status starting with key, or "" once the process is gone.
std::string statusLine(pid_t pid, std::string_view key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key)) return line;
    }
    return "";
}

// Waits for the process to disappear (reaped), failing if it stays, zombie or not.
void expectReaped(pid_t pid) {
    for (int i = 0; i < 1000 && !statusLine(pid, "State:").empty(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(statusLine(pid, "State:"), "") << "process " << pid << " was not reaped";
}

TEST(launchDetached, childInheritsNoDescriptorNorBlockedSignal) {
    const int inheritable = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
    ASSERT_GE(inheritable, 3);
    sigset_t term, previous;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &previous);
    const std::optional<pid_t> pid = launchDetached("sleep 30");
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(inheritable);
    ASSERT_TRUE(pid);

    std::set<std::string> descriptors;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(*pid) + "/fd")) {
        descriptors.insert(entry.path().filename().string());
    }
    EXPECT_EQ(descriptors, (std::set<std::string>{"0", "1", "2"}));
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(*pid) + "/fd/0"), "/dev/null");
    EXPECT_EQ(statusLine(*pid, "SigBlk:"), "SigBlk:\t0000000000000000");
    EXPECT_EQ(::getsid(*pid), *pid);

    ::kill(*pid, SIGKILL);
    expectReaped(*pid);
}

TEST(launchDetached, theShellReadsLinesThatNeedIt) {
    const fs::path out = freshFolder("launch") / "out";
    const std::optional<pid_t> pid = launchDetached("echo hi > '" + out.string() + "'");
    ASSERT_TRUE(pid);
    expectReaped(*pid);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "hi\n");
}

}  // namespace
}  // namespace korval::test
