// korval-station users end to end on the real executable: listing, adding with a
// password typed twice, the refusals with their messages, checks, a foreign user
// table, and serve's word about the built-in user's default password.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/childProcess.h"
#include "support/temporaryHome.h"
#include "users/userMessages.h"

namespace korval {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Runs the station tool's users command end to end, with each test in a fresh home and its own
// machine id file. SetUp sets both, useMachineId can switch to another id in the middle of a test,
// and TearDown restores the shared home and drops the id. Passwords are fed through stdin, one
// line per prompt. Results are judged by exit status and by stderr matching a numbered message's
// text followed by a newline. builtInLine is the built-in user's listing: its name, level 4,
// period 0 and the word built-in, separated by tabs.
const std::string builtInLine = std::string(userMessage::builtInName.text) + "\t4\t0\tbuilt-in\n";

// Each test has a home and a machine id of its own, which the tool inherits.
class usersCommand : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = freshFolder();
        setenv("KORVAL_HOME", home_.c_str(), 1);
        useMachineId("first");
    }
    void TearDown() override {
        setenv("KORVAL_HOME", temporaryHome().c_str(), 1);
        unsetenv("KORVAL_MACHINE_ID_FILE");
    }
    void useMachineId(const std::string& id) {
        const fs::path file = home_ / ("machine-id-" + id);
        // The id file holds the id followed by a newline; a different id makes a saved user table
        // read as damaged, as a later test shows.
        std::ofstream(file) << id << "\n";
        setenv("KORVAL_MACHINE_ID_FILE", file.c_str(), 1);
    }
    finishedRun users(const std::vector<std::string>& args, const std::string& input = "") {
        std::vector<std::string> all{"users"};
        all.insert(all.end(), args.begin(), args.end());
        return runProgram(KORVAL_STATION_TOOL, all, input);
    }
    // Messages are compared as their text plus one newline, which is how the tool writes them to
    // stderr.
    static std::string line(gnumberedMessage message) { return std::string(message.text) + "\n"; }

    fs::path home_;
};

TEST_F(usersCommand, listsTheBuiltInUserAloneAtFirst) {
    const finishedRun run = users({"list"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, builtInLine);
    EXPECT_EQ(run.err, "");
}

TEST_F(usersCommand, addsAUserAndSetsItsLevelAndPeriod) {
    finishedRun run = users({"add", "alice"}, "alice-password\nalice-password\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // stdin is a pipe here, so the tool neither prompts nor echoes.
    EXPECT_EQ(run.out + run.err, "") << "no prompt and no echo from a pipe";
    EXPECT_EQ(users({"level", "alice", "3"}).status, 0);
    EXPECT_EQ(users({"period", "alice", "90"}).status, 0);
    run = users({"list"});
    // A period of 90 is listed as 5400000, which is 90 × 60000; the level is listed as given, and
    // the password never appears.
    EXPECT_NE(run.out.find("alice\t3\t5400000\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(builtInLine), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("alice-password"), std::string::npos);

    EXPECT_EQ(users({"check", "alice"}, "alice-password\n").status, 0);
    // A wrong password with a CR-LF ending fails with the sign-on message and status 1.
    run = users({"check", "alice"}, "wrong-password\r\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, line(userMessage::invalidSignOn));
    // An unknown name fails the check with status 1 as well.
    EXPECT_EQ(users({"check", "nobody"}, "alice-password\n").status, 1);
}

TEST_F(usersCommand, theAdministratorResetsAPassword) {
    ASSERT_EQ(users({"add", "alice"}, "first-password\nfirst-password\n").status, 0);
    // The two lines differ, so the reset is refused with a message of its own, different from
    // add's verificationDiffers.
    finishedRun run = users({"passwd", "alice"}, "second-password\nother-password\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, line(userMessage::newVerificationDiffers));
    ASSERT_EQ(users({"passwd", "alice"}, "second-password\nsecond-password\n").status, 0);
    EXPECT_EQ(users({"check", "alice"}, "second-password\n").status, 0);
    // The first password stops working only after the successful reset.
    EXPECT_EQ(users({"check", "alice"}, "first-password\n").status, 1);
}

// One refusal: a label for SCOPED_TRACE, the arguments after users, the stdin lines, and the
// message expected on stderr.
struct refusalCase {
    const char* what;
    std::vector<std::string> args;
    const char* input;
    gnumberedMessage message;
};

TEST_F(usersCommand, refusalsPrintTheirMessageAndExitOne) {
    ASSERT_EQ(users({"add", "alice"}, "alice-password\nalice-password\n").status, 0);
    const std::string builtIn(userMessage::builtInName.text);
    // Order matters here. alice already exists for the first case, and every add of bob is
    // refused, so removing bob finds nobody. Four-character passwords are refused, while the
    // five-character ones get past the length rule.
    const refusalCase refusals[] = {
        {"a name that exists", {"add", "alice"}, "12345\n12345\n", userMessage::nameTaken},
        {"a verification that differs", {"add", "bob"}, "12345\n12346\n", userMessage::verificationDiffers},
        {"four characters", {"add", "bob"}, "1234\n1234\n", userMessage::passwordTooShort},
        {"four characters in a reset", {"passwd", "alice"}, "1234\n1234\n", userMessage::passwordTooShort},
        {"removing the built-in user", {"remove", builtIn}, "", userMessage::builtInNotRemovable},
        {"the built-in user's level", {"level", builtIn, "2"}, "", userMessage::builtInLevelFixed},
        {"a level of 5", {"level", "alice", "5"}, "", userMessage::levelOutOfRange},
        {"a negative period", {"period", "alice", "-1"}, "", userMessage::periodOutOfRange},
        {"nobody", {"remove", "bob"}, "", userMessage::unknownUser},
    };
    for (const refusalCase& c : refusals) {
        SCOPED_TRACE(c.what);
        const finishedRun run = users(c.args, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, line(c.message));
    }
    // None of the refused adds left bob behind, and removing alice brings the listing back to the
    // built-in user alone.
    EXPECT_EQ(users({"list"}).out.find("bob"), std::string::npos);
    EXPECT_EQ(users({"remove", "alice"}).status, 0);
    EXPECT_EQ(users({"list"}).out, builtInLine);
}

TEST_F(usersCommand, aTableFromAnotherMachineGivesWayToTheBuiltInUser) {
    ASSERT_EQ(users({"add", "alice"}, "alice-password\nalice-password\n").status, 0);
    // With another machine id the saved table cannot be used, so list falls back to the built-in
    // user and reports usersDamaged on stderr.
    useMachineId("second");
    finishedRun run = users({"list"});
    EXPECT_EQ(run.out, builtInLine);
    EXPECT_EQ(run.err, line(userMessage::usersDamaged));
    // Adding bob writes a new table under the second id, so the warning goes away and alice is
    // gone; a new user gets level 1 and period 0.
    ASSERT_EQ(users({"add", "bob"}, "bob-password\nbob-password\n").status, 0);
    run = users({"list"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find("alice"), std::string::npos);
    EXPECT_NE(run.out.find("bob\t1\t0\n"), std::string::npos);
}

TEST_F(usersCommand, badUsageAndHelp) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"list", "extra"}, {"add"}, {"level", "alice"}, {"level", "alice", "two"}, {"frob", "alice"}}) {
        // Covers no action, an extra operand, missing operands, a level that is not a number and
        // an unknown action; the first argument labels any failure.
        EXPECT_EQ(users(args).status, 64) << (args.empty() ? "" : args[0]);
    }
    // Only one of the two password lines arrives, which counts as bad usage rather than a refusal.
    EXPECT_EQ(users({"add", "bob"}, "only-one-line\n").status, 64);
    // Help for the command and for single actions prints the same full usage, which includes the
    // passwd line.
    for (const char* action : {"--help", "add", "check"}) {
        const finishedRun run = users({action, "--help"});
        EXPECT_EQ(run.status, 0) << action;
        EXPECT_NE(run.out.find("korval-station users passwd NAME"), std::string::npos) << action;
    }
}

TEST_F(usersCommand, serveSaysWhileTheBuiltInPasswordIsTheDefault) {
    const std::string station = writeFile("quiet.stn", "BISTATE_REG DOOR\n LEVEL ALARM\nEND\n").string();
    // Starts serve, waits up to five seconds for the station-file banner on stdout, stops it with
    // SIGTERM, and returns up to 4096 bytes of stderr read within 500 ms.
    auto firstWords = [&] {
        childRun service = startProgram(KORVAL_STATION_TOOL, {"serve", station});
        readUntil(service.out, "Fichier de station", std::chrono::milliseconds(5000));
        kill(service.pid, SIGTERM);
        const std::string err = readFor(service.err, 4096, std::chrono::milliseconds(500));
        EXPECT_EQ(exitStatus(service), 0);
        return err;
    };
    const std::string builtIn(userMessage::builtInName.text);
    EXPECT_NE(firstWords().find("still the default one; set it with: korval-station users passwd \"" + builtIn + "\""),
              std::string::npos);
    ASSERT_EQ(users({"passwd", builtIn}, "admin-password\nadmin-password\n").status, 0);
    // Once the built-in password has been changed, no line about the default appears.
    EXPECT_EQ(firstWords().find("default"), std::string::npos);
}

}  // namespace
}  // namespace korval
