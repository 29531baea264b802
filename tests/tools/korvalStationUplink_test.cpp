// The demonstration station answering a RERoz master through korval-station serve
// --uplink: the master, on a pseudo-terminal, reads the session, signs on,
// acknowledges the alarms and runs the station's own command; the line's stored
// settings hold across a restart of the service.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/childProcess.h"
#include "support/pseudoTerminal.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using namespace test;

// Drives korval-station serve with an uplink on a pseudo-terminal, with the test acting as the
// master. ask sends STX, the address, the data and ETX, followed by withBcc's check byte. Replies
// are read byte by byte up to ETX, plus one byte more. SetUp starts the simulator on a link path,
// which serve is then given as its EQUIPMENT device, and waits for that path to appear; TearDown
// stops the simulator and expects a clean exit. withBcc appends the XOR of every byte, so ask('B',
// "U") sends 02 42 55 03 and then 0x16. Users and line settings are prepared with the tool before
// serve starts.
std::string withBcc(std::string bytes) {
    uint8_t sum = 0;
    for (char c : bytes) sum ^= static_cast<uint8_t>(c);
    return bytes + static_cast<char>(sum);
}

class uplinkService : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("KORVAL_TEST_DATA");
        // Without the source folder the example station and simulation files cannot be found, so
        // the whole test is skipped.
        if (!source) GTEST_SKIP() << "KORVAL_TEST_DATA names the source folder";
        examples_ = fs::path(source) / "examples";
        const fs::path folder = freshFolder();
        const fs::path id = folder / "machine-id";
        std::ofstream(id) << "fedcba9876543210fedcba9876543210\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        line_ = (folder / "equipment").string();
        sim_ = startProgram(KORVAL_SIM_TOOL, {(examples_ / "demo.sim").string(), "--link", line_});
        // The link path appears only once the simulator has set it up; this waits up to 200 × 10
        // ms, about two seconds.
        for (int i = 0; i < 200 && !fs::exists(line_); ++i) std::this_thread::sleep_for(milliseconds(10));
        ASSERT_TRUE(fs::exists(line_));
    }
    void TearDown() override {
        // A negative pid is taken to mean no simulator is running.
        if (sim_.pid < 0) return;
        kill(sim_.pid, SIGTERM);
        EXPECT_EQ(exitStatus(sim_), 0);
    }
    childRun serve(const std::vector<std::string>& uplinkOptions) {
        std::vector<std::string> args{(examples_ / "demo.stn").string(), "--device", "EQUIPMENT=" + line_};
        // The command word goes first, then the station file, the device mapping and the uplink
        // options.
        args.insert(args.begin(), "serve");
        args.insert(args.end(), uplinkOptions.begin(), uplinkOptions.end());
        return startProgram(KORVAL_STATION_TOOL, args);
    }
    // The reply of kind (ACK 0x06, NAK 0x15) to data at address, or what came instead.
    std::string ask(char address, const std::string& data, milliseconds limit = milliseconds(5000)) {
        master_.send(withBcc("\x02" + std::string(1, address) + data + "\x03"));
        const std::string first = master_.receive(1, limit);
        // An empty result means no byte arrived within limit; otherwise the first byte is returned
        // together with the rest up to ETX and the check byte.
        return first.empty() ? first : first + receiveRest();
    }
    std::string reply(char kind, char address, const std::string& letterAndText) {
        // Replies carry no STX: they begin with the ACK or NAK byte, and the check byte covers
        // everything from that byte through ETX.
        return withBcc(std::string(1, kind) + address + letterAndText + "\x03");
    }
    // The rest of a reply: up to its ETX, then the BCC.
    std::string receiveRest() {
        std::string rest;
        while (rest.empty() || rest.back() != '\x03') {
            const std::string more = master_.receive(1, milliseconds(2000));
            // A two-second gap ends the read early and returns what arrived, so a truncated reply
            // fails the comparison instead of hanging.
            if (more.empty()) return rest;
            rest += more;
        }
        return rest + master_.receive(1);
    }
    // Waits until the service answers the line.
    void waitAnswering(char address) {
        for (int i = 0; i < 50; ++i) {
            // Up to 50 tries of 200 ms each, about ten seconds, until any reply comes back.
            if (!ask(address, "U", milliseconds(200)).empty()) return;
        }
        FAIL() << "the uplink never answered";
    }

    fs::path examples_;
    std::string line_;
    childRun sim_;
    pseudoTerminal master_;
};

TEST_F(uplinkService, aMasterSignsOnAcknowledgesAndRunsTheStationsCommandAcrossARestart) {
    ASSERT_EQ(runProgram(KORVAL_STATION_TOOL, {"users", "add", "op"}, "secret-5\nsecret-5\n").status, 0);
    ASSERT_EQ(runProgram(KORVAL_STATION_TOOL, {"users", "level", "op", "4"}).status, 0);
    const std::string key = "RERoz\\" + master_.slavePath();
    ASSERT_EQ(runProgram(KORVAL_STATION_TOOL, {"settings", "set", key, "UserLevel", "4"}).status, 0);

    // Address 66 is the character 'B' on the wire.
    childRun service = serve({"--uplink", master_.slavePath(), "--uplink-address", "66"});
    waitAnswering('B');
    // Before sign-on the U reply shows '-'; after it, the signed-on user and its level, op:4.
    EXPECT_EQ(ask('B', "U"), reply(0x06, 'B', "U-"));
    EXPECT_EQ(ask('B', "URop:secret-5"), reply(0x06, 'B', "U"));
    EXPECT_EQ(ask('B', "U"), reply(0x06, 'B', "UUop:4"));
    EXPECT_EQ(ask('B', "A"), reply(0x06, 'B', "A"));
    const std::string value = ask('B', "VB");
    // The 10 bytes are ACK, 'B', "VB", four characters of value, ETX and the check byte; only the
    // fixed head is compared, since the value comes from the simulator.
    ASSERT_EQ(value.size(), 10u) << value;
    EXPECT_EQ(value.substr(0, 4), "\x06" "BVB");
    EXPECT_EQ(ask('B', "VX"), reply(0x15, 'B', "VPRM01"));
    const std::string levels = ask('B', "L");
    ASSERT_EQ(levels.size(), 13u) << "a fixed reply of two fields of four characters: " << levels;
    EXPECT_EQ(levels.substr(0, 3), "\x06" "BL");
    kill(service.pid, SIGTERM);
    EXPECT_EQ(exitStatus(service), 0);

    const finishedRun stored = runProgram(KORVAL_STATION_TOOL, {"settings", "list", key});
    // The settings under the line's key are listed to show that --uplink-address left nothing
    // behind.
    EXPECT_EQ(stored.out.find("Address"), std::string::npos) << "the address given for one run is not stored";

    service = serve({"--uplink", master_.slavePath()});
    // Without --uplink-address the restarted service answers at the space character.
    waitAnswering(' ');
    EXPECT_EQ(ask(' ', "URop:secret-5"), reply(0x06, ' ', "U"));
    EXPECT_EQ(ask(' ', "U"), reply(0x06, ' ', "UUop:4")) << "the stored line level holds after the restart";
    kill(service.pid, SIGTERM);
    EXPECT_EQ(exitStatus(service), 0);
}

TEST_F(uplinkService, anUplinkDeviceThatDoesNotOpenEndsTheService) {
    childRun service = serve({"--uplink", "/nonexistent/korval-uplink"});
    // The service ends on its own with status 1 when the uplink device cannot be opened, so no
    // signal is sent.
    EXPECT_EQ(exitStatus(service), 1);
}

}  // namespace
}  // namespace korval
