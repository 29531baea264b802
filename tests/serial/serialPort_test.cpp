// jserialPort on pseudo-terminal pairs: the line settings it applies, timed and
// aborted reads, a device that goes away, completed writes, discarded input, the
// logged open attempts, and the device list.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "serial/serialDevices.h"
#include "serial/serialPort.h"
#include "serial/termiosSettings.h"
#include "support/pseudoTerminal.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using test::pseudoTerminal;

// Returns the text of a C-string exception thrown by open(), or an empty string when open()
// returns normally, whatever it returned.
std::string thrown(jserialPort& port) {
    try {
        port.open();
    } catch (const char* text) {
        return text;
    }
    return "";
}

// Fixture with a port already opened on the slave side of a fresh pseudo-terminal. Tests play the
// equipment through the master side via pty.
class serialLine : public ::testing::Test {
protected:
    // The port takes the slave path in its initializer. This works only because pty is declared
    // before port and so is constructed first.
    explicit serialLine(const glineSettings& settings = {}) : port(pty.slavePath(), settings) {}
    // An ASSERT in SetUp stops the test before its body runs when the line cannot be opened, and
    // reports lastError().
    void SetUp() override { ASSERT_TRUE(port.open()) << port.lastError(); }

    // Reads byte by byte until count bytes have arrived, stopping at the first read that does not
    // yield data, such as a one-second time-out. The result can therefore be shorter than count.
    std::string readAll(size_t count) {
        std::string got;
        uint8_t byte = 0;
        while (got.size() < count && port.readByte(byte, 1000ms) == greadStatus::data) got += static_cast<char>(byte);
        return got;
    }

    pseudoTerminal pty;
    // Declared after pty, so it is destroyed first and closes its descriptor while the
    // pseudo-terminal still exists.
    jserialPort port;
};

// A bare name gets the /dev/ prefix, and a full path is left unchanged; the constructor applies
// the same rule to the path it keeps.
TEST(serialPortPath, bareNamesLiveInDevAndPathsStayAsGiven) {
    EXPECT_EQ(jserialPort::pathOf("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(jserialPort::pathOf("/dev/pts/3"), "/dev/pts/3");
    EXPECT_EQ(jserialPort("ttyS1", {}).path(), "/dev/ttyS1");
}

// A pseudo-terminal keeps the speed, stop bits, flow control and raw mode it is
// given but forces 8 data bits without parity, so the frame is checked on the
// termios form alone.
TEST(serialPortOpen, appliesTheLineSettingsInRawMode) {
    pseudoTerminal pty;
    jserialPort port(pty.slavePath(), {9600, 7, gparity::even, 2, gflowControl::xonXoff});
    ASSERT_TRUE(port.open()) << port.lastError();
    // The attributes are read back from the slave descriptor, so they show what open() actually
    // left on the device.
    termios line{};
    ASSERT_EQ(tcgetattr(pty.slave(), &line), 0);
    EXPECT_EQ(cfgetospeed(&line), B9600);
    EXPECT_EQ(cfgetispeed(&line), B9600);
    EXPECT_NE(line.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), IXON | IXOFF);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(line.c_iflag & (ICRNL | INPCK | ISTRIP), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
}

// Expected termios outcome for one settings value. parityBits and inputFlow hold only the bits
// under the masks named beside them.
struct termiosCase {
    glineSettings settings;
    tcflag_t size;
    tcflag_t parityBits;  // of PARENB | PARODD
    bool twoStopBits;
    tcflag_t inputFlow;   // of IXON | IXOFF
    bool rtsCts;
    speed_t speed;
};

TEST(termiosSettings, carryTheSpeedFrameAndFlowControl) {
    const termiosCase cases[] = {
        {{9600, 7, gparity::even, 2, gflowControl::xonXoff}, CS7, PARENB, true, IXON | IXOFF, false, B9600},
        {{19200, 8, gparity::none, 1, gflowControl::none}, CS8, 0, false, 0, false, B19200},
        {{115200, 8, gparity::odd, 1, gflowControl::rtsCts}, CS8, PARENB | PARODD, false, 0, true, B115200},
        {{300, 5, gparity::none, 2, gflowControl::dtrDsr}, CS5, 0, true, 0, false, B300},
        {{2400, 6, gparity::odd, 1, gflowControl::none}, CS6, PARENB | PARODD, false, 0, false, B2400},
    };
    for (const termiosCase& c : cases) {
        termios line{};
        // Every flag that some case must clear starts set, so a mapping that only ever sets bits
        // would fail.
        line.c_cflag = CS8 | PARENB | PARODD | CSTOPB | CRTSCTS;  // the opposite of what is asked
        line.c_iflag = IXON | IXOFF | ICRNL | INPCK;
        line.c_lflag = ICANON | ECHO | ISIG;
        std::string error;
        std::string what = formatLineSettings(c.settings);
        ASSERT_TRUE(applyLineSettings(c.settings, line, error)) << error;
        EXPECT_EQ(line.c_cflag & CSIZE, c.size) << what;
        EXPECT_EQ(line.c_cflag & (PARENB | PARODD), c.parityBits) << what;
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twoStopBits) << what;
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF), c.inputFlow) << what;
        EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, c.rtsCts) << what;
        EXPECT_EQ(cfgetospeed(&line), c.speed) << what;
        // CLOCAL and CREAD are expected whatever the settings.
        EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD) << what;
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u) << what;
        EXPECT_EQ(line.c_iflag & (ICRNL | INPCK), 0u) << what;
    }
}

// A stop-bit count other than 1 or 2 is accepted and neither sets nor clears CSTOPB. Both starting
// states are tried to show that.
TEST(termiosSettings, otherStopBitCountsKeepTheDevicesOwn) {
    for (tcflag_t own : {tcflag_t{0}, tcflag_t{CSTOPB}}) {
        termios line{};
        line.c_cflag = own;
        std::string error;
        ASSERT_TRUE(applyLineSettings({9600, 8, gparity::none, 3, gflowControl::none}, line, error));
        EXPECT_EQ(line.c_cflag & CSTOPB, own);
    }
}

// Each message is the failing step, then a colon, then the system error text. A non-standard speed
// such as 12345 and 9 data bits are refused at open, not when the text is parsed.
TEST(serialPortOpen, failuresNameTheCallAndTheReason) {
    pseudoTerminal pty;
    struct failure {
        std::string device;
        glineSettings settings;
        std::string error;
    } failures[] = {
        {(test::freshFolder() / "absent").string(), {}, "open: No such file or directory"},
        {"/dev/null", {}, "tcgetattr: Inappropriate ioctl for device"},
        {pty.slavePath(), {12345, 8, gparity::none, 1, gflowControl::none}, "baud rate 12345: Invalid argument"},
        {pty.slavePath(), {9600, 9, gparity::none, 1, gflowControl::none}, "data bits 9: Invalid argument"},
    };
    // A new port is made for each case, so one failed open cannot affect the next.
    for (const failure& f : failures) {
        jserialPort port(f.device, f.settings);
        EXPECT_FALSE(port.open()) << f.device;
        EXPECT_EQ(port.lastError(), f.error);
        // A failed open leaves the port closed.
        EXPECT_FALSE(port.isOpen()) << "a failed open leaves the port closed";
    }
}

// Opening an already open port throws a C string. A second port on the same line fails through its
// return value and lastError(). Once the first port closes, the line can be opened again.
TEST(serialPortOpen, aLineIsOpenedByOnePortAtATime) {
    pseudoTerminal pty;
    jserialPort first(pty.slavePath(), {});
    jserialPort second(pty.slavePath(), {});
    ASSERT_TRUE(first.open()) << first.lastError();
    EXPECT_EQ(thrown(first), "port already open in jserialPort::open()");
    EXPECT_FALSE(second.open());
    EXPECT_FALSE(second.lastError().empty());
    first.close();
    EXPECT_TRUE(second.open()) << second.lastError();
}

// nextSendTime() is set during open(), so it must fall between the clock readings taken before and
// after the call.
TEST(serialPortOpen, openingSetsTheNextSendTimeToNow) {
    pseudoTerminal pty;
    jserialPort port(pty.slavePath(), {});
    auto before = steady_clock::now();
    ASSERT_TRUE(port.open());
    EXPECT_GE(port.nextSendTime(), before);
    EXPECT_LE(port.nextSendTime(), steady_clock::now());
}

// Expected return of open() for one kind of attempt, and the exact events it should log, in order.
struct loggedCase {
    gopenAttempt attempt;
    bool opens;
    std::vector<std::pair<geventKind, std::string>> events;
};

// A failure names the path tried, not the device's name.
TEST(serialPortOpen, logsOnlyTheAttemptsThatChangeWhatTheOperatorKnows) {
    using events = std::vector<std::pair<geventKind, std::string>>;
    // A path inside a fresh empty folder, so opening it fails with no such file.
    const std::string absent = (test::freshFolder() / "absent").string();
    const events failed = {{geventKind::fault, "EQUIPMENT n'as pas pu être ouvert sur " + absent}};
    const events recovered = {{geventKind::recovery, "EQUIPMENT ouvert"}};
    // A failure logs a fault on first, reenabled and after-loss attempts, but not on a retry. A
    // success logs nothing on a first attempt, a plain event when reenabled, and a recovery after
    // a retry or a loss.
    const loggedCase cases[] = {
        {gopenAttempt::first, false, failed},
        {gopenAttempt::first, true, {}},
        {gopenAttempt::retry, false, {}},
        {gopenAttempt::retry, true, recovered},
        {gopenAttempt::reenabled, false, failed},
        {gopenAttempt::reenabled, true, {{geventKind::plain, "EQUIPMENT ouvert"}}},
        {gopenAttempt::afterLoss, false, failed},
        {gopenAttempt::afterLoss, true, recovered},
    };
    for (const loggedCase& c : cases) {
        pseudoTerminal pty;
        test::recordingEventSink sink;
        // The port is built with the name LINE and then pointed at the real path. This is why the
        // fault text shows the absent path and not LINE.
        jserialPort port("LINE", {});
        port.setPath(c.opens ? pty.slavePath() : absent);
        port.setLog(sink, "EQUIPMENT");
        EXPECT_EQ(port.open(c.attempt), c.opens);
        EXPECT_EQ(sink.events, c.events) << static_cast<int>(c.attempt) << (c.opens ? " opening" : " failing");
    }
}

TEST_F(serialLine, timedReadGivesTheByteThatArrives) {
    pty.send("A");
    uint8_t byte = 0;
    EXPECT_EQ(port.readByte(byte, 1000ms), greadStatus::data);
    EXPECT_EQ(byte, 'A');
}

// The lower bound checks that the read waited out its full deadline. The far larger upper bound
// only rules out a read that hung.
TEST_F(serialLine, timedReadExpiresAtItsDeadline) {
    uint8_t byte = 0x55;
    auto start = steady_clock::now();
    EXPECT_EQ(port.readByte(byte, 60ms), greadStatus::timedOut);
    auto waited = steady_clock::now() - start;
    EXPECT_GE(waited, 60ms);
    EXPECT_LT(waited, 1000ms);
    // A timed-out read leaves nothing in the buffer.
    EXPECT_EQ(byte, 0x55) << "a read that times out leaves nothing in the buffer";
}

// The abort comes from another thread 30 ms after readWaiting starts to block. The result must say
// aborted with no bytes, well inside the two-second bound.
TEST_F(serialLine, anotherThreadAbortsABlockedRead) {
    std::thread aborter([&] {
        std::this_thread::sleep_for(30ms);
        port.abortReads();
    });
    uint8_t buffer[8];
    auto start = steady_clock::now();
    greadResult result = port.readWaiting(buffer);
    aborter.join();
    EXPECT_EQ(result.status, greadStatus::aborted);
    EXPECT_EQ(result.count, 0u);
    EXPECT_LT(steady_clock::now() - start, 2000ms);
}

// Aborts made while no read is waiting are kept for the next read but not counted. Two of them end
// exactly one read, and the read after that simply times out.
TEST_F(serialLine, anAbortBeforeTheReadIsKeptForItOnly) {
    port.abortReads();
    port.abortReads();
    uint8_t byte = 0;
    EXPECT_EQ(port.readByte(byte, 5000ms), greadStatus::aborted) << "the wake-up is not lost";
    EXPECT_EQ(port.readByte(byte, 20ms), greadStatus::timedOut) << "two aborts wake one read";
}

// readWaiting blocks without a deadline until something arrives. It may return before all seven
// bytes are in, so only the first byte is checked.
TEST_F(serialLine, readWithoutLimitReturnsWhatHasArrived) {
    std::thread equipment([&] {
        std::this_thread::sleep_for(20ms);
        pty.send("\x02STATUS");
    });
    uint8_t buffer[64];
    greadResult result = port.readWaiting(buffer);
    equipment.join();
    ASSERT_EQ(result.status, greadStatus::data);
    ASSERT_GE(result.count, 1u);
    EXPECT_EQ(buffer[0], 0x02);
}

// The four-byte buffer is smaller than the six bytes sent, so the loop must collect them over
// several calls. waitArrived and the short sleep give the bytes time to reach the slave side
// before the first call.
TEST_F(serialLine, readAvailableTakesOnlyWhatIsBufferedUpToTheCount) {
    uint8_t buffer[4];
    // With nothing buffered, readAvailable returns at once with zero bytes instead of waiting.
    EXPECT_EQ(port.readAvailable(buffer).count, 0u);
    pty.send("abcdef");
    ASSERT_TRUE(pty.waitArrived());
    std::this_thread::sleep_for(10ms);
    std::string got;
    for (greadResult r = port.readAvailable(buffer); r.count > 0; r = port.readAvailable(buffer)) {
        EXPECT_LE(r.count, sizeof buffer);
        got.append(reinterpret_cast<char*>(buffer), r.count);
    }
    EXPECT_EQ(got, "abcdef");
}

// Closing the master is how the device going away is produced here. Reads must end at once with
// lost instead of running to their five-second deadline, and a write must fail with an error text.
TEST_F(serialLine, aDeviceThatGoesAwayEndsEveryRead) {
    pty.closeMaster();
    uint8_t byte = 0;
    auto start = steady_clock::now();
    EXPECT_EQ(port.readByte(byte, 5000ms), greadStatus::lost);
    EXPECT_LT(steady_clock::now() - start, 2000ms) << "not a time-out";
    uint8_t buffer[8];
    EXPECT_EQ(port.readWaiting(buffer).status, greadStatus::lost);
    EXPECT_EQ(port.readAvailable(buffer).status, greadStatus::lost);
    EXPECT_FALSE(port.write("x"));
    EXPECT_FALSE(port.lastError().empty());
}

// A read already blocked when the master closes must also end with lost, not keep waiting.
TEST_F(serialLine, aBlockedReadLearnsThatTheDeviceWentAway) {
    std::thread unplug([&] {
        std::this_thread::sleep_for(30ms);
        pty.closeMaster();
    });
    uint8_t buffer[8];
    greadResult result = port.readWaiting(buffer);
    unplug.join();
    EXPECT_EQ(result.status, greadStatus::lost);
}

TEST_F(serialLine, writeReturnsWithEveryByteSent) {
    EXPECT_TRUE(port.write("\x02S\r")) << port.lastError();
    EXPECT_EQ(pty.receive(3, 0ms + 200ms), "\x02S\r");
}

// 100000 bytes are more than the pseudo-terminal holds at once, so write() can only succeed by
// continuing while the reader drains the line. The reader thread is therefore started before the
// write.
TEST_F(serialLine, aWriteLargerThanTheLineBufferCompletesAsTheEquipmentReads) {
    std::string block;
    for (int i = 0; i < 100000; ++i) block += static_cast<char>('a' + i % 26);
    std::string received;
    std::thread equipment([&] { received = pty.receive(block.size(), 5000ms); });
    EXPECT_TRUE(port.write(block)) << port.lastError();
    equipment.join();
    EXPECT_EQ(received, block);
}

// Input that arrived before discardInput is dropped, and bytes sent afterwards are still read
// normally.
TEST_F(serialLine, discardDropsWhatWasReceivedAndKeepsWhatFollows) {
    pty.send("stale reply");
    ASSERT_TRUE(pty.waitArrived());
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(port.discardInput()) << port.lastError();
    uint8_t buffer[32];
    EXPECT_EQ(port.readAvailable(buffer).count, 0u);
    pty.send("ok");
    EXPECT_EQ(readAll(2), "ok");
}

// After close, reads on the closed port report lost, and another port can take the line at once.
TEST_F(serialLine, closingLeavesTheLineFreeAndReadsLost) {
    port.close();
    EXPECT_FALSE(port.isOpen());
    uint8_t byte = 0;
    EXPECT_EQ(port.readByte(byte, 10ms), greadStatus::lost);
    jserialPort other(pty.slavePath(), {});
    EXPECT_TRUE(other.open()) << other.lastError();
}

// Each entry is a folder. A name is listed only when it has a device subfolder and, if it has a
// type file, that type is not 0. The shown result is in name order, and a missing folder gives an
// empty list.
TEST(serialDevices, listsTheTtysBackedByADeviceAndSkipsEmptyUartSlots) {
    auto folder = test::freshFolder();
    auto makeTty = [&](const std::string& name, bool device, const char* type) {
        std::filesystem::create_directories(folder / name);
        if (device) std::filesystem::create_directories(folder / name / "device");
        if (type) std::ofstream(folder / name / "type") << type << "\n";
    };
    makeTty("ttyUSB0", true, nullptr);
    makeTty("ttyS1", true, "4");
    makeTty("ttyS0", true, "0");  // a UART slot with nothing behind it
    makeTty("tty0", false, nullptr);
    makeTty("ptmx", false, nullptr);
    makeTty("ttyACM0", true, nullptr);
    EXPECT_EQ(enumerateSerialDevices(folder), (std::vector<std::string>{"ttyACM0", "ttyS1", "ttyUSB0"}));
    EXPECT_TRUE(enumerateSerialDevices(folder / "absent").empty());
}

}  // namespace
}  // namespace korval
