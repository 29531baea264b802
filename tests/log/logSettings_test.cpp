// The event log's settings: defaults, stored values and their ranges, the printer
// port's settings, and starting the log with them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "log/logSettings.h"
#include "log/logStartup.h"
#include "log/plog.h"
#include "platform/korvalPaths.h"
#include "platform/settingsStore.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Each test gets two empty settings files in a fresh folder: one for the machine, one for the
// user.
class logSettings : public ::testing::Test {
protected:
    std::filesystem::path folder = test::freshFolder();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
};

// With nothing stored, every field takes its default. maxSizeBytes is the size in KB times 1024:
// 2048 gives 2097152.
TEST_F(logSettings, emptyStoresGiveTheDefaults) {
    glogSettings s = glogSettings::read(machine, user);
    EXPECT_EQ(s.logFile, defaultLogFile().string());
    EXPECT_EQ(s.logFileSizeKb, 2048);
    EXPECT_EQ(s.maxSizeBytes(), 2048u * 1024);
    EXPECT_FALSE(s.sizeWarning);
    EXPECT_FALSE(s.useGmt);
    EXPECT_EQ(s.logWindowSize, 100);
    EXPECT_FALSE(s.speaker.useSpeaker);
    EXPECT_EQ(s.speaker.blinkIntervalMs, 1000);

    // The printer settings default to a disabled 9600 8N1 line on COM1 with CR line ends and no
    // dummy lines.
    glogPrinterSettings p = glogPrinterSettings::read(machine);
    EXPECT_FALSE(p.enabled);
    EXPECT_EQ(p.devicePath, "COM1");
    EXPECT_EQ(p.line, (glineSettings{9600, 8, gparity::none, 1, gflowControl::none}));
    EXPECT_EQ(p.lineTerm, glineTerm::cr);
    EXPECT_EQ(p.loadDelayMs, 60000);
    EXPECT_EQ(p.dummyIntervalMs, noDummyLines);
}

// The log file, its size, the size warning and UseGMT come from the machine store. The window
// size, speaker and blink interval come from the user store. A LogFileSize of 5000000 is clamped
// to 4194303 KB and the window size of 0 to 1.
TEST_F(logSettings, storedValuesAreReadFromTheirStoresAndKeptInRange) {
    machine.writeText("Settings", "LogFile", "/var/log/korval/site.log");
    machine.writeNumber("Settings", "LogFileSize", 5000000);
    machine.writeNumber("Settings", "LogSizeWarning", 1);
    machine.writeNumber("Settings", "UseGMT", 1);
    user.writeNumber("Settings", "LogWindowSize", 0);
    user.writeNumber("Settings", "UseSpeaker", 1);
    user.writeNumber("Settings", "BlinkInterval", 400);
    machine.writeNumber("Settings", "LogWindowSize", 300);  // a user setting: the machine's is not read
    glogSettings s = glogSettings::read(machine, user);
    EXPECT_EQ(s.logFile, "/var/log/korval/site.log");
    EXPECT_EQ(s.logFileSizeKb, 4194303);
    EXPECT_TRUE(s.sizeWarning);
    EXPECT_TRUE(s.useGmt);
    EXPECT_EQ(s.logWindowSize, 1);
    EXPECT_TRUE(s.speaker.useSpeaker);
    EXPECT_EQ(s.speaker.blinkIntervalMs, 400);
    // A stored size of 0 KB is raised to the minimum of 1.
    machine.writeNumber("Settings", "LogFileSize", 0);
    EXPECT_EQ(glogSettings::read(machine, user).logFileSizeKb, 1);
}

// The port settings live under the backslash-separated key Settings\LogPort. Parity 1 reads as
// even, FlowControl 2 as xonXoff and LineTerm 3 as crLf.
TEST_F(logSettings, printerSettingsComeFromTheLogPortKey) {
    const char* key = "Settings\\LogPort";
    machine.writeNumber(key, "Enable", 1);
    machine.writeText(key, "DevicePath", "ttyUSB1");
    machine.writeNumber(key, "BaudRate", 4800);
    machine.writeNumber(key, "DataBits", 7);
    machine.writeNumber(key, "Parity", 1);
    machine.writeNumber(key, "StopBits", 2);
    machine.writeNumber(key, "FlowControl", 2);
    machine.writeNumber(key, "LineTerm", 3);
    machine.writeNumber(key, "LoadDelay", 500);
    machine.writeNumber(key, "DummyInterval", 60000);
    glogPrinterSettings p = glogPrinterSettings::read(machine);
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.devicePath, "ttyUSB1");
    EXPECT_EQ(p.line, (glineSettings{4800, 7, gparity::even, 2, gflowControl::xonXoff}));
    EXPECT_EQ(p.lineTerm, glineTerm::crLf);
    EXPECT_EQ(p.loadDelayMs, 500);
    EXPECT_EQ(p.dummyIntervalMs, 60000);

    // Codes outside their known values fall back: parity 7 and flow control -2 to none, line end 9
    // to none. A dummy interval of 0 means no dummy lines.
    machine.writeNumber(key, "Parity", 7);
    machine.writeNumber(key, "FlowControl", -2);
    machine.writeNumber(key, "LineTerm", 9);
    machine.writeNumber(key, "DummyInterval", 0);
    p = glogPrinterSettings::read(machine);
    EXPECT_EQ(p.line.parity, gparity::none);
    EXPECT_EQ(p.line.flowControl, gflowControl::none);
    EXPECT_EQ(p.lineTerm, glineTerm::none) << "other values end lines with nothing";
    EXPECT_EQ(p.dummyIntervalMs, noDummyLines) << "a period that would never stop printing";
}

// The file is 1501 + 100 = 1601 bytes against a 1 KB (1024-byte) limit. Start-up trims it to the
// final line of 99 'y' and its line feed, 100 bytes, and shows nothing.
TEST_F(logSettings, startUpOpensTheLogFileAndGivesItItsSize) {
    auto file = folder / "site.log";
    std::ofstream(file, std::ios::binary) << std::string(1500, 'x') + "\n" + std::string(99, 'y') + "\n";
    machine.writeText("Settings", "LogFile", file.string());
    machine.writeNumber("Settings", "LogFileSize", 1);
    test::scriptedOperator ui;
    plog log(ui);
    ASSERT_TRUE(startEventLog(log, machine, user, ui));
    log.flush();
    EXPECT_EQ(std::filesystem::file_size(file), 100u) << "trimmed to its 1 KB limit at start-up";
    EXPECT_TRUE(ui.shown.empty());
}

// The folder "absent" does not exist, so the open fails, start-up returns false, and exactly one
// message is shown.
TEST_F(logSettings, startUpStopsWhenTheLogFileCannotBeOpened) {
    machine.writeText("Settings", "LogFile", (folder / "absent" / "site.log").string());
    test::scriptedOperator ui;
    plog log(ui);
    EXPECT_FALSE(startEventLog(log, machine, user, ui));
    EXPECT_EQ(ui.shown, std::vector<std::string>{"K.O.R.V.A.L. n'a pas pu ouvrir le fichier de journal spécifié."});
}

// With no LogFile stored, events go to defaultLogFile(). The printer path does not exist, but
// start-up still succeeds and reports the printer in one message. Only " - hello" is matched,
// since this log keeps its own clock.
TEST_F(logSettings, startUpWithoutAStoredFileUsesTheDefaultLogFile) {
    test::scriptedOperator ui;
    plog log(ui);
    machine.writeNumber("Settings\\LogPort", "Enable", 1);
    machine.writeText("Settings\\LogPort", "DevicePath", (folder / "no-printer").string());
    ASSERT_TRUE(startEventLog(log, machine, user, ui));
    log.write("hello", 0, gorigin::local, gforward::no);
    log.flush();
    std::ifstream in(defaultLogFile());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(" - hello\n"), std::string::npos);
    ASSERT_EQ(ui.shown.size(), 1u) << "the printer that cannot be opened is reported";
    EXPECT_NE(ui.shown[0].find("no-printer comme port série"), std::string::npos);
}

}  // namespace
}  // namespace korval
