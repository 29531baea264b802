// korval-station serve watched from another process: watch follows the demo
// station, a supervisor signed on from there acknowledges the mains failure, and
// rts runs a program by remote request and prints its RTSSEND answer.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/settingsStore.h"
#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using namespace test;

// Each test gets its own KORVAL_HOME and machine-id file, so the users and settings it adds stay
// out of every other test's home.
class remoteTools : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = freshFolder();
        // Child programs started after this inherit the variable.
        setenv("KORVAL_HOME", home_.c_str(), 1);
        const fs::path id = home_ / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        // The id file is handed to the child programs through KORVAL_MACHINE_ID_FILE.
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
    }
    void TearDown() override {
        // This puts back the program-wide temporary home rather than unsetting the variable, so
        // later tests still stay out of the real home.
        setenv("KORVAL_HOME", temporaryHome().c_str(), 1);
        unsetenv("KORVAL_MACHINE_ID_FILE");
    }
    fs::path home_;
};

void type(childRun& run, const std::string& line) {
    // An ASSERT in a void helper ends only this helper, not the test; the whole line must go out
    // in a single write.
    ASSERT_EQ(::write(run.in, line.data(), line.size()), ssize_t(line.size()));
}

TEST_F(remoteTools, aSupervisorWatchingFromAnotherProcessAcknowledgesAndRequests) {
    const char* source = std::getenv("KORVAL_TEST_DATA");
    if (!source) GTEST_SKIP() << "KORVAL_TEST_DATA names the source folder";
    const fs::path examples = fs::path(source) / "examples";
    // users add reads the password from its stdin; the same line is given twice here.
    ASSERT_EQ(runProgram(KORVAL_STATION_TOOL, {"users", "add", "chef"}, "chef-password\nchef-password\n").status, 0);
    ASSERT_EQ(runProgram(KORVAL_STATION_TOOL, {"users", "level", "chef", "3"}).status, 0);
    ASSERT_EQ(runProgram(KORVAL_STATION_TOOL, {"settings", "set", "Security", "AllowRtsRequests", "1"}).status, 0);

    const std::string line = (home_ / "equipment").string(), control = (home_ / "control").string();
    childRun sim = startProgram(KORVAL_SIM_TOOL, {(examples / "demo.sim").string(), "--link", line, "--control", control});
    // Waits up to 2 s (200 × 10 ms) for the simulator to create both its link and its control
    // socket.
    for (int i = 0; i < 200 && !(fs::exists(line) && fs::exists(control)); ++i) std::this_thread::sleep_for(milliseconds(10));
    ASSERT_TRUE(fs::exists(control));
    const fs::path before = fs::current_path();
    // The child inherits this working folder when it starts, so the current folder is restored at
    // once afterwards.
    fs::current_path(home_);
    childRun service = startProgram(KORVAL_STATION_TOOL, {"serve", "--device", "EQUIPMENT=" + line, "--listen",
                                                          "127.0.0.1:0", (examples / "demo.stn").string()});
    fs::current_path(before);
    const milliseconds wait(10000);
    std::string serving = readUntil(service.err, "serving remote computers on ", wait);
    // The address runs to the end of its line, so the rest of that line is read too before
    // matching.
    serving += readUntil(service.err, "\n", wait);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(serving, found, std::regex("serving remote computers on (127\\.0\\.0\\.1:[0-9]+)")))
        << serving;
    const std::string station = found[1];

    // childInput::pipe gives watch a stdin, which type() writes the password and commands into.
    childRun watch = startProgram(KORVAL_STATION_TOOL, {"watch", station, "--user", "chef"}, childInput::pipe);
    type(watch, "chef-password\n");
    std::string out = readUntil(watch.out, "signed on: chef, level 3\n", wait);
    // watch lists the register values as it signs on, so MAINS_FAIL already appears before any
    // alarm.
    EXPECT_NE(out.find("  MAINS_FAIL = "), std::string::npos) << out;
    ASSERT_NE(out.find("signed on: chef, level 3\n"), std::string::npos) << out;

    const int client = connectUnix(control);
    EXPECT_EQ(ask(client, "set MAINS_FAIL 1\n", 3), "ok\n");
    close(client);
    out = readUntil(watch.out, "  MAINS_FAIL = 1 ALARME\n", wait);
    ASSERT_NE(out.find("  MAINS_FAIL = 1 ALARME\n"), std::string::npos) << out;
    // The acknowledgement is typed only once the alarm line has shown, and the register's line
    // must then change to the acknowledged text.
    type(watch, "ack OVERVIEW\n");
    out = readUntil(watch.out, "  MAINS_FAIL = 1 alarme acquittée\n", wait);
    EXPECT_NE(out.find("  MAINS_FAIL = 1 alarme acquittée\n"), std::string::npos) << out;

    const finishedRun request = runProgram(KORVAL_STATION_TOOL, {"rts", station, "BATTERY_QUERY"});
    EXPECT_EQ(request.status, 0) << request.err;
    // The answer must be one line with one decimal place, such as "Batterie 12.6 V".
    EXPECT_TRUE(std::regex_match(request.out, std::regex("Batterie [0-9]+\\.[0-9] V\n"))) << request.out;
    const finishedRun missing = runProgram(KORVAL_STATION_TOOL, {"rts", station, "NO_SUCH_PROGRAM"});
    // An unknown program name makes rts exit with 1 and name the program on stderr.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "korval-station: NO_SUCH_PROGRAM: no such program\n");

    // watch stops on SIGINT, the service and the simulator on SIGTERM, each with status 0: the
    // client first, then the service, then the simulator it polls.
    kill(watch.pid, SIGINT);
    EXPECT_EQ(exitStatus(watch), 0);
    kill(service.pid, SIGTERM);
    EXPECT_EQ(exitStatus(service), 0);
    kill(sim.pid, SIGTERM);
    EXPECT_EQ(exitStatus(sim), 0);
}

TEST_F(remoteTools, watchingWhereNoStationListensFails) {
    // The test expects nothing to answer on port 1 of the loopback address.
    const finishedRun run = runProgram(KORVAL_STATION_TOOL, {"watch", "127.0.0.1:1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korval-station: 127.0.0.1:1: no station answers there\n");
}

}  // namespace
}  // namespace korval
