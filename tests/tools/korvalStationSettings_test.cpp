// korval-station settings end to end on the real executable: set, get, list and
// unset in the machine's store and the user's, and the answers to bad usage.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/settingsStore.h"
#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace test;

// Runs the station tool's settings command as a child process against an empty store for each
// test. SetUp points KORVAL_HOME at a fresh folder so each test starts with nothing set, and
// TearDown points it back at the shared temporary home. The settings helper puts the word settings
// before the given arguments and returns the finished run's status, stdout and stderr. Values
// written through the tool are read back through get and list. One binary value is written
// straight into the machine store to check how list and get print bytes.
class settingsCommand : public ::testing::Test {
protected:
    void SetUp() override { setenv("KORVAL_HOME", freshFolder().c_str(), 1); }
    void TearDown() override { setenv("KORVAL_HOME", temporaryHome().c_str(), 1); }
    finishedRun settings(const std::vector<std::string>& args) {
        std::vector<std::string> all{"settings"};
        all.insert(all.end(), args.begin(), args.end());
        return runProgram(KORVAL_STATION_TOOL, all);
    }
};

TEST_F(settingsCommand, setsGetsListsAndUnsetsEachKindOfValue) {
    EXPECT_EQ(settings({"set", "Security", "AcknowledgeLevel", "1"}).status, 0);
    // 4294967295 is the top of the unsigned 32-bit range; get and list later print it as -1, the
    // same 32 bits read as signed.
    EXPECT_EQ(settings({"set", "Security", "Salt", "4294967295"}).status, 0);
    EXPECT_EQ(settings({"set", "--text", "Settings\\LogPort", "DevicePath", "/dev/ttyS1"}).status, 0);
    // The tab inside this value is listed below as \x09, so each listed line keeps exactly three
    // tab-separated fields.
    EXPECT_EQ(settings({"set", "--text", "Settings", "Odd", "a\tb"}).status, 0);
    gsettingsStore::openMachine().writeBinary("Settings", "Addresses", std::vector<uint8_t>{0xC0, 0xA8, 0x00});

    // Key and name are matched regardless of case, here and in the list filter below.
    EXPECT_EQ(settings({"get", "security", "salt"}).out, "-1\n");
    EXPECT_EQ(settings({"get", "Settings\\LogPort", "DevicePath"}).out, "/dev/ttyS1\n");
    EXPECT_EQ(settings({"get", "Settings", "Addresses"}).out, "c0a800\n");
    // Entries come out in key then name order, not in the order they were written, and the binary
    // value is printed as lowercase hex.
    EXPECT_EQ(settings({"list"}).out,
              "Security\tAcknowledgeLevel\t1\n"
              "Security\tSalt\t-1\n"
              "Settings\tAddresses\tc0a800\n"
              "Settings\tOdd\ta\\x09b\n"
              "Settings\\LogPort\tDevicePath\t/dev/ttyS1\n");
    EXPECT_EQ(settings({"list", "SETTINGS\\logport"}).out, "Settings\\LogPort\tDevicePath\t/dev/ttyS1\n");

    EXPECT_EQ(settings({"unset", "Security", "Salt"}).status, 0);
    EXPECT_EQ(settings({"unset", "Security", "Salt"}).status, 0) << "what is not there is already unset";
    const finishedRun missing = settings({"get", "Security", "Salt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "korval-station: no value Salt under Security\n");
}

TEST_F(settingsCommand, theUsersStoreIsAnotherOne) {
    EXPECT_EQ(settings({"set", "--user", "Settings", "UseGMT", "1"}).status, 0);
    EXPECT_EQ(settings({"get", "--user", "Settings", "UseGMT"}).out, "1\n");
    EXPECT_EQ(settings({"get", "Settings", "UseGMT"}).status, 1);
    EXPECT_EQ(settings({"list", "--user"}).out, "Settings\tUseGMT\t1\n");
}

TEST_F(settingsCommand, badUsageAndHelp) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"get", "Security"}, {"set", "Security", "Salt"}, {"set", "Security", "Salt", "twelve"},
             {"set", "Security", "Salt", "4294967296"}, {"list", "--text"}, {"list", "a", "b"}, {"frob"}}) {
        // Covers a missing operand, a value that is not a number, one past the 32-bit range
        // (4294967296), an option list does not take, too many operands and an unknown action; the
        // last argument labels any failure.
        EXPECT_EQ(settings(args).status, 64) << (args.empty() ? "" : args.back());
    }
    const finishedRun help = settings({"get", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("korval-station settings set [--user] [--text] KEY NAME VALUE"), std::string::npos);
}

}  // namespace
}  // namespace korval
