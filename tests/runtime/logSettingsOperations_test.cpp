// The log settings operations: refused below LogFileLevel (and to everyone without
// users), allowed at it and to station programs; an invalid value or a file that
// cannot be opened changes nothing; a change switches the file, applies the
// capacity and is read back; UseGMT turns the log's times to universal time at once.
#include "runtime/logSettingsOperations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "log/plog.h"
#include "platform/settingsStore.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "users/security.h"

namespace korval {
namespace {

class logSettingsOperations : public ::testing::Test {
protected:
    // Writes a machine id file and names it in KORVAL_MACHINE_ID_FILE before users are added. The
    // log is then opened on first.log, so later tests can see it still in use.
    logSettingsOperations() {
        const auto id = folder / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        log.open((folder / "first.log").string());
        // u3 stays below LogFileLevel and u4 reaches it, as the first test relies on.
        for (int level = 3; level <= 4; ++level) {
            const std::string name = "u" + std::to_string(level);
            EXPECT_EQ(security->addUser(name, "secret5", "secret5").outcome, guserOutcome::done);
            EXPECT_EQ(security->setUserLevel(name, level).outcome, guserOutcome::done);
        }
    }
    std::string fileText(const std::string& name) {
        // Flushes first, so lines still buffered in the log are in the file read.
        log.flush();
        std::ifstream in(folder / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    glogSettingsChange proposed(const std::string& file) {
        // Starts from the settings as stored, so only the file differs and apply sees every other
        // value unchanged.
        glogSettingsChange change = glogSettingsChange::read(machine, user);
        change.logFile = (folder / file).string();
        return change;
    }

    // Members build in declaration order: the folder first, then the stores and the log that use
    // it, then security and operations, which take the earlier ones.
    std::filesystem::path folder = test::freshFolder();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
    test::scriptedOperator ui;
    plog log{ui};
    std::unique_ptr<gsecurity> security =
        std::make_unique<gsecurity>(gsecurityServices{ui, log, machine, folder / "users"});
    glogSettingsOperations operations{log, machine, user, security.get()};
};

TEST_F(logSettingsOperations, onlyLogFileLevelAndProgramsMayChangeTheLog) {
    // Nobody is signed on, and then u3 is below the level: both are refused, and neither the file
    // nor the LogFile setting is created.
    EXPECT_EQ(operations.apply(goperationSource::local(), proposed("second.log")).outcome,
              glogChangeOutcome::notPermitted);
    ASSERT_EQ(security->signOn("u3", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    EXPECT_EQ(operations.apply(goperationSource::local(), proposed("second.log")).outcome,
              glogChangeOutcome::notPermitted);
    EXPECT_FALSE(std::filesystem::exists(folder / "second.log"));
    EXPECT_FALSE(machine.readText("Settings", "LogFile").has_value());

    // Without a security object, a local user is refused and only a station program may change the
    // log.
    glogSettingsOperations withoutUsers(log, machine, user, nullptr);
    EXPECT_FALSE(withoutUsers.permitted(goperationSource::local()));
    EXPECT_TRUE(withoutUsers.permitted(goperationSource::script()));

    ASSERT_EQ(security->signOff(gsignOnSource::local()), gsignOffOutcome::signedOff);
    ASSERT_EQ(security->signOn("u4", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    // With u3 signed off and u4 on at LogFileLevel, the change succeeds.
    EXPECT_EQ(operations.apply(goperationSource::local(), proposed("second.log")).outcome, glogChangeOutcome::done);
    // A remote computer's user is not the local keyboard's.
    EXPECT_FALSE(operations.permitted(goperationSource::remote(7)));
}

TEST_F(logSettingsOperations, anInvalidValueOrAFileThatCannotBeOpenedChangesNothing) {
    ASSERT_EQ(security->signOn("u4", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    struct invalidCase {
        const char* what;
        std::function<void(glogSettingsChange&)> edit;
        glogChangeOutcome outcome;
        std::string_view message;
    };
    // Each case breaks one value of an otherwise valid change. A bad value answers invalidValue
    // with its message, and a file that cannot be opened answers fileNotOpened with no message.
    // Capacities of 1 to 4194303 kB and windows of up to 400 lines are in range.
    const invalidCase cases[] = {
        {"capacity 0", [](glogSettingsChange& c) { c.logFileSizeKb = 0; }, glogChangeOutcome::invalidValue,
         logFileSizeMessage},
        {"capacity above 4194303", [](glogSettingsChange& c) { c.logFileSizeKb = 4194304; },
         glogChangeOutcome::invalidValue, logFileSizeMessage},
        {"window of 401 lines", [](glogSettingsChange& c) { c.logWindowSize = 401; },
         glogChangeOutcome::invalidValue, logWindowSizeMessage},
        {"printer without a port",
         [](glogSettingsChange& c) {
             c.printer.enabled = true;
             c.printer.devicePath.clear();
         },
         glogChangeOutcome::invalidValue, logPrinterPortMessage},
        {"file in a missing folder", [this](glogSettingsChange& c) { c.logFile = (folder / "no" / "x.log").string(); },
         glogChangeOutcome::fileNotOpened, {}},
    };
    for (const invalidCase& c : cases) {
        glogSettingsChange change = proposed("second.log");
        // A sound is set in every change, so a write made before the check failed would show in
        // the user store below.
        change.sounds[0] = "/tmp/alarm.wav";
        c.edit(change);
        const glogChangeAnswer answer = operations.apply(goperationSource::local(), change);
        EXPECT_EQ(answer.outcome, c.outcome) << c.what;
        EXPECT_EQ(answer.message, c.message) << c.what;
    }
    // None of the refused changes stored anything, and logging still goes to first.log.
    EXPECT_FALSE(machine.readText("Settings", "LogFile").has_value());
    EXPECT_FALSE(user.readText(soundSettingsKey, "KORVAL_Alarm").has_value());
    log.logEvent(geventKind::plain, "kept");
    EXPECT_NE(fileText("first.log").find("kept"), std::string::npos);
}

TEST_F(logSettingsOperations, aChangeSwitchesTheFileAppliesTheCapacityAndIsReadBack) {
    ASSERT_EQ(security->signOn("u4", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    glogSettingsChange change = proposed("second.log");
    // A 1 kB capacity makes trimming show after a few dozen lines; 400 is the largest window, one
    // below the refused 401.
    change.logFileSizeKb = 1;
    change.printer.enabled = true;
    change.printer.devicePath = "/dev/ttyS3";
    change.printer.line.parity = gparity::even;
    change.printer.dummyIntervalMs = 30000;
    change.logWindowSize = 400;
    ASSERT_EQ(operations.apply(goperationSource::local(), change).outcome, glogChangeOutcome::done);

    // 1 k: a line that takes the file over 1024 bytes trims it to its newest half.
    for (int i = 0; i < 40; ++i) log.logEvent(geventKind::plain, "line " + std::to_string(i));
    const std::string text = fileText("second.log");
    EXPECT_LE(text.size(), 1024u);
    EXPECT_NE(text.find("line 39"), std::string::npos);
    // The switch is complete: the newest line is in second.log and not in first.log.
    EXPECT_EQ(fileText("first.log").find("line 39"), std::string::npos);

    // Read back from the two stores, as a fresh read would see them.
    const glogSettingsChange kept = glogSettingsChange::read(machine, user);
    EXPECT_EQ(kept.logFile, change.logFile);
    EXPECT_EQ(kept.logFileSizeKb, 1);
    EXPECT_EQ(kept.logWindowSize, 400);
    EXPECT_TRUE(kept.printer.enabled);
    EXPECT_EQ(kept.printer.devicePath, "/dev/ttyS3");
    EXPECT_EQ(kept.printer.line.parity, gparity::even);
    EXPECT_EQ(kept.printer.dummyIntervalMs, 30000);
}

TEST_F(logSettingsOperations, universalTimeAppliesToTheNextEventAndIsKept) {
    // Five hours ahead of universal time, by rule, so that no zone database is needed.
    const char* previous = std::getenv("TZ");
    // The previous TZ is kept so it can be restored at the end, or unset if it was unset.
    const std::string before = previous ? previous : "";
    setenv("TZ", "XYZ-5", 1);
    // tzset makes the new TZ take effect for local time conversions.
    tzset();
    log.setClock([] { return std::time_t{1700000000}; });  // 2023-11-14 22:13:20 UTC
    log.setTimestampFormat(gtimestampFormat());
    ASSERT_EQ(security->signOn("u4", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    // Both rounds keep first.log, so the two lines land in the same file: first in universal time,
    // then in local time.
    for (const bool gmt : {true, false}) {
        glogSettingsChange change = proposed("first.log");
        change.useGmt = gmt;
        ASSERT_EQ(operations.apply(goperationSource::local(), change).outcome, glogChangeOutcome::done);
        log.logEvent(geventKind::plain, gmt ? "in universal time" : "in local time");
        EXPECT_EQ(glogSettingsChange::read(machine, user).useGmt, gmt);
    }
    const std::string text = fileText("first.log");
    // 22:13:20 is the fixed clock in universal time; local time five hours ahead gives 03:13:20 on
    // the next day.
    EXPECT_NE(text.find("2023-11-14 22:13:20"), std::string::npos) << text;
    EXPECT_NE(text.find("2023-11-15 03:13:20"), std::string::npos) << text;
    if (previous) setenv("TZ", before.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace korval
