// korval-station as a new user meets it, on the real executable: every command
// answers --help and -h on stdout, bad usage gets the usage on stderr and status
// 64, and every message on stderr ends its line exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace test;

using arguments = std::vector<std::string>;

// Checks the usage contract of the station tool by running it on table-driven argument lists. A
// help request must succeed, with the usage at the very start of stdout and nothing on stderr.
// Malformed commands must exit with 64, with nothing on stdout and the usage somewhere on stderr.
// A failing command's stderr must end in exactly one newline. shown rebuilds the command line so
// that a failed expectation names its case.
std::string shown(const arguments& args) {
    std::string text = "korval-station";
    for (const std::string& arg : args) text += " " + arg;
    return text;
}

TEST(korvalStationUsage, everyCommandAnswersHelpOnStdout) {
    // Help wins even after other valid arguments, as with scl report.scl --help or serve --watch 5
    // --help.
    const std::vector<std::pair<arguments, std::string>> cases{
        {{"--help"}, "usage: korval-station COMMAND"},
        {{"-h"}, "usage: korval-station COMMAND"},
        {{"check", "--help"}, "usage: korval-station check STATION"},
        {{"check", "-h"}, "usage: korval-station check STATION"},
        {{"scl", "--help"}, "usage: korval-station scl PROGRAM"},
        {{"scl", "report.scl", "--help"}, "usage: korval-station scl PROGRAM"},
        {{"serve", "-h"}, "usage: korval-station serve [--device PORT=PATH]"},
        {{"serve", "--watch", "5", "--help"}, "usage: korval-station serve [--device PORT=PATH]"},
        {{"users", "-h"}, "usage: korval-station users list"},
        {{"settings", "--help"}, "usage: korval-station settings list"},
    };
    for (const auto& [args, usage] : cases) {
        const finishedRun run = runProgram(KORVAL_STATION_TOOL, args);
        EXPECT_EQ(run.status, 0) << shown(args);
        // rfind from position 0 can only match at the start, so this is a prefix test that yields
        // 0 when stdout begins with the usage.
        EXPECT_EQ(run.out.rfind(usage, 0), 0u) << shown(args) << "\n" << run.out;
        EXPECT_EQ(run.err, "") << shown(args);
    }
    const std::string commands = runProgram(KORVAL_STATION_TOOL, {"--help"}).out;
    for (const char* command : {"check", "scl", "serve", "users", "settings"}) {
        // Each command must appear in the top-level help on a line indented by two spaces and
        // followed by a space, such as "\n  serve ".
        EXPECT_NE(commands.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    }
}

TEST(korvalStationUsage, badUsageGivesTheUsageOnStderrAndStatus64) {
    // Covers no command, an unknown command, missing and extra operands, a zero --watch, a
    // --device without =PATH, and --uplink-address values that serve refuses with and without
    // --uplink.
    const std::vector<std::pair<arguments, std::string>> cases{
        {{}, "usage: korval-station COMMAND"},
        {{"frob"}, "usage: korval-station COMMAND"},
        {{"check"}, "usage: korval-station check STATION"},
        {{"check", "a.stn", "b.stn"}, "usage: korval-station check STATION"},
        {{"scl"}, "usage: korval-station scl PROGRAM"},
        {{"scl", "report.scl", "1X=1"}, "usage: korval-station scl PROGRAM"},
        {{"serve"}, "usage: korval-station serve [--device PORT=PATH]"},
        {{"serve", "--watch", "0", "a.stn"}, "usage: korval-station serve [--device PORT=PATH]"},
        {{"serve", "--device", "COM1", "a.stn"}, "usage: korval-station serve [--device PORT=PATH]"},
        {{"serve", "--uplink-address", "65", "a.stn"}, "usage: korval-station serve [--device PORT=PATH]"},
        {{"serve", "--uplink", "ttyS0", "--uplink-address", "127", "a.stn"},
         "usage: korval-station serve [--device PORT=PATH]"},
        {{"serve", "a.stn", "b.stn"}, "usage: korval-station serve [--device PORT=PATH]"},
        {{"users"}, "usage: korval-station users list"},
        {{"settings", "get"}, "usage: korval-station settings list"},
    };
    for (const auto& [args, usage] : cases) {
        const finishedRun run = runProgram(KORVAL_STATION_TOOL, args);
        EXPECT_EQ(run.status, 64) << shown(args);
        EXPECT_EQ(run.out, "") << shown(args);
        // stderr only has to contain the usage, so an error line may come before it.
        EXPECT_NE(run.err.find(usage), std::string::npos) << shown(args) << "\n" << run.err;
    }
}

// The shell prompt comes back on a line of its own after any failure.
TEST(korvalStationUsage, everyMessageOnStderrEndsItsLineOnce) {
    // A station file the checker refuses and a program that ends in an unfinished assignment make
    // check and scl each fail in their own part of the tool.
    const std::string station = writeFile("bad.stn", "PORT LINE\n SETTINGS 9600, 8X1, no flow control\nEND\n").string();
    const std::string program = writeFile("broken.scl", "PRINT 1\nX = \n").string();
    const std::string idFile = writeFile("machine-id", "usage test\n").string();
    setenv("KORVAL_MACHINE_ID_FILE", idFile.c_str(), 1);
    const std::vector<arguments> cases{
        {"check", (temporaryHome() / "missing.stn").string()},  // the reader's message
        {"check", station},                                     // the invalid station file
        {"scl", program},                                       // a script error
        {"scl", (temporaryHome() / "missing.scl").string()},
        {"users", "remove", "nobody"},  // a refusal of the users' messages
        {"users", "check", "nobody"},
        {"settings", "get", "Nowhere", "Nothing"},
        {"frob"},
    };
    for (const arguments& args : cases) {
        // Every case gets one line on stdin, so a command that asks for a password reads it
        // instead of waiting for input.
        const finishedRun run = runProgram(KORVAL_STATION_TOOL, args, "password\n");
        EXPECT_NE(run.status, 0) << shown(args);
        ASSERT_FALSE(run.err.empty()) << shown(args);
        EXPECT_TRUE(run.err.ends_with("\n")) << shown(args) << "\n" << run.err;
        // A trailing blank line would mean two newlines were written for one message.
        EXPECT_FALSE(run.err.ends_with("\n\n")) << shown(args) << "\n" << run.err;
    }
    // Removing the id file setting keeps it from leaking into later tests in the same process.
    unsetenv("KORVAL_MACHINE_ID_FILE");
}

}  // namespace
}  // namespace korval
