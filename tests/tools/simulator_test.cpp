// The simulator on a real pseudo-terminal and control socket, run in process; and
// the korval-sim executable: its refusal of a bad rules file, its link and its exit.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "simulator.h"
#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

namespace fs = std::filesystem;
using namespace test;
using std::chrono::milliseconds;

// Opens the line without making it the controlling terminal, then sets raw mode so CR and control
// bytes pass unchanged. A failed open is reported and the negative descriptor returned.
int openLine(const std::string& path) {
    int line = open(path.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(line, 0) << path << ": " << std::strerror(errno);
    termios raw{};
    if (line >= 0 && tcgetattr(line, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(line, TCSANOW, &raw);
    }
    return line;
}

class SimulatorOnTerminal : public ::testing::Test {
protected:
    // Same setup as simEquipment, but a failure stops the test, and run's result is kept for
    // TearDown.
    void start(const std::string& text) {
        simRules rules;
        ASSERT_TRUE(parseSimRules(text, rules).ok);
        sim_ = std::make_unique<simulator>(std::move(rules));
        std::string error;
        controlPath_ = (test::freshFolder() / "control").string();
        ASSERT_TRUE(sim_->openTerminal(error)) << error;
        ASSERT_TRUE(sim_->listenControl(controlPath_, error)) << error;
        server_ = std::thread([this] { served_ = sim_->run(runError_); });
    }
    // Tests that never called start skip this. After stop and join the run must have succeeded,
    // and destroying the simulator must remove the control socket file.
    void TearDown() override {
        if (!sim_) return;
        sim_->stop();
        server_.join();
        EXPECT_TRUE(served_) << runError_;
        sim_.reset();
        EXPECT_FALSE(fs::exists(controlPath_));
    }

    std::unique_ptr<simulator> sim_;
    std::string controlPath_;
    std::thread server_;
    bool served_ = false;
    std::string runError_;
};

TEST_F(SimulatorOnTerminal, AnswersOnTheLineAndTakesCommandsOnTheControlChannel) {
    start("value V fixed 7\n"
          "on \"\\x02S\\r\" reply \"\\x02{V:%03d}\\r\" delay 5ms\n");
    int line = openLine(sim_->terminalPath());
    // "%03d" of 7 gives "007"; ask waits for the five bytes of the reply.
    EXPECT_EQ(ask(line, "\x02S\r", 5), "\x02" "007\r");

    int control = connectUnix(controlPath_);
    EXPECT_EQ(ask(control, "set V 12\n", 3), "ok\n");
    const std::string answers = "error: no value named \"W\"\nok\n";
    // Two commands in one write, one ended by CRLF, are answered in order; the unknown value draws
    // an error line without closing the channel.
    EXPECT_EQ(ask(control, "set W 1\r\nsilent off\n", answers.size()), answers);
    EXPECT_EQ(ask(line, "\x02S\r", 5), "\x02" "012\r");

    // A program that closes its line and opens it again finds the equipment there.
    close(line);
    line = openLine(sim_->terminalPath());
    // Discards any input left queued on the line before asking again.
    tcflush(line, TCIFLUSH);
    EXPECT_EQ(ask(line, "\x02S\r", 5), "\x02" "012\r");
    close(line);
    close(control);
}

TEST_F(SimulatorOnTerminal, SendsPeriodicMessagesOnItsOwn) {
    start("every 30ms send \"TICK\"\n");
    int line = openLine(sim_->terminalPath());
    // Eight bytes are two of the 30 ms messages, read without any request.
    EXPECT_EQ(readFor(line, 8), "TICKTICK");
    close(line);
}

TEST_F(SimulatorOnTerminal, DropsAControlClientWhoseLineNeverEnds) {
    start("value V fixed 7\n");
    int greedy = connectUnix(controlPath_);
    std::string endless(5000, 'x');
    const std::string refusal = "error: line too long\n";
    // 5000 bytes without a newline draw the refusal; then the empty read within 200 ms shows the
    // server closed that client.
    EXPECT_EQ(ask(greedy, endless, refusal.size()), refusal);
    EXPECT_EQ(readFor(greedy, 1, milliseconds(200)), "");  // closed
    // A second client is still served after the first was dropped.
    int polite = connectUnix(controlPath_);
    EXPECT_EQ(ask(polite, "release V\n", 3), "ok\n");
    close(greedy);
    close(polite);
}

// A fault in a rules file exits with status 2 and prints the path, line and message, with a hint
// about declaration order.
TEST(SimulatorTool, RefusesABadRulesFileWithItsLineAndStatusTwo) {
    auto rules = test::writeFile("bad.sim", "# fine\nvalue V fixed 1\non \"S\" reply \"{W}\"\n");
    childRun run = startProgram(KORVAL_SIM_TOOL, {rules.string()});
    std::string err = readFor(run.err, 200, milliseconds(2000));
    EXPECT_EQ(exitStatus(run), 2);
    EXPECT_EQ(err, "korval-sim: " + rules.string() +
                       ":3: no value named \"W\" (values are declared before the rules that use them)\n");
}

// The program prints its terminal path on standard output, read byte by byte until the newline or
// a 3 s wait with nothing. A regular file at the link path is replaced by the symlink. SIGTERM
// gives status 0 and removes both the link and the control socket; symlink_status checks the link
// itself, not what it points to.
TEST(SimulatorTool, PrintsItsTerminalLinksItAndCleansUpOnTerminate) {
    auto rules = test::writeFile("good.sim", "on \"Q\" reply \"!\"\n");
    fs::path folder = test::freshFolder();
    fs::path link = folder / "ttySIM", control = folder / "control";
    { std::ofstream stale(link); }  // a file in the way is replaced
    childRun run = startProgram(KORVAL_SIM_TOOL, {rules.string(), "--link", link.string(), "--control", control.string()});
    std::string path;
    for (std::string byte; (byte = readFor(run.out, 1, milliseconds(3000))) != "\n" && !byte.empty();) path += byte;
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::read_symlink(link).string(), path);
    int line = openLine(link.string());
    EXPECT_EQ(ask(line, "Q", 1), "!");
    close(line);
    kill(run.pid, SIGTERM);
    EXPECT_EQ(exitStatus(run), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_FALSE(fs::exists(control));
}

}  // namespace
}  // namespace korval
