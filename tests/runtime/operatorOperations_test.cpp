// The operator operations: every operation refused below its level and accepted at
// it from each source, calibration and limits applied and stored, persisted
// register and driver settings read back by a fresh station, the next alarm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "drivers/driverControls.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "registers/registerSettings.h"
#include "registers/alarmCounters.h"
#include "runtime/stationRuntime.h"
#include "scl/program.h"
#include "station/screen.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "users/security.h"

namespace korval {
namespace {

using outcome = goperationOutcome;

// The port's device path does not exist, so polling never reaches a device. DOOR lets its title,
// log strings, delay and polarity be set, and does not ask before masking. VOLTS has settable
// limits of 40 to 60 and calibration points (0, 0) and (10, 100), so raw 5 reads 50. PLAIN offers
// nothing, and OFFERED is a program in the menu.
const char* stationText =
    "PORT LINE\n  DEVICE_PATH /nonexistent/korval-line\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\nEND\n"
    "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n"
    "BISTATE_REG DOOR\n  LEVEL ALARM\n  SET_TITLE YES\n  SET_LOG_STRINGS YES\n  ASK_MASK NO\n"
    "  SET_DELAY YES\n  SET_POLARITY YES\nEND\n"
    "ANALOG_REG VOLTS\n  LEVEL ALARM\n  MINIMUM 40\n  MAXIMUM 60\n  SET_LIMITS YES\n"
    "  CALIBRATE 0, 0, 10, 100\nEND\n"
    "ANALOG_REG PLAIN\nEND\n"
    "PROGRAM OFFERED\n  IN_MENU YES\n  CODE \"X = 1\"\nEND\n";

class operations : public test::stationFixture {
public:  // the table of operations reaches the station through the fixture
    // The machine id file is written and named in the environment before any test opens the
    // station and adds users.
    operations() {
        const auto id = test::freshFolder("id") / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
    }
    // The runtime is reset first because it works on *station, which the base fixture still owns
    // and destroys after this body.
    ~operations() override { runtime.reset(); }

    // The station loaded and at work (not polling), with users u1 to u4 of levels 1 to 4.
    void open(const std::string& text = stationText) {
        // Kept for reopen, which loads the same text again.
        opened = text;
        ASSERT_EQ(load(text, "ops.stn").code, gloadCode::ok);
        // Security is made once, so the users and their levels outlive a reopen; u1 keeps the
        // level it was created with.
        if (!security) {
            security = std::make_unique<gsecurity>(gsecurityServices{ui, events, *settings, userTable()});
            for (int level = 1; level <= 4; ++level) {
                const std::string name = "u" + std::to_string(level);
                ASSERT_EQ(security->addUser(name, password, password).outcome, guserOutcome::done);
                if (level > 1) {
                    ASSERT_EQ(security->setUserLevel(name, level).outcome, guserOutcome::done);
                }
            }
        }
        // A fresh runtime over the loaded station, sharing the same security object.
        runtime = std::make_unique<gstationRuntime>(*station, gruntimeServices{events, nullptr, nullptr, security.get()});
    }
    // The same station file read again by a fresh station on the same settings.
    void reopen() {
        // The runtime goes before the station it works on is replaced. The new station reads the
        // same settings store, so stored user settings apply again.
        runtime.reset();
        station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
        open(opened);
        runtime->queue().postJob([] {}, gjobWait::untilDone);  // the posted re-applied masks
    }
    std::filesystem::path userTable() const { return usersFolder / "users"; }

    // Signs the user of level on from source, after signing off whoever was on.
    void signOn(int level, const gsignOnSource& source) {
        // Whoever is on is signed off at the source they signed on from, so each call starts from
        // nobody.
        if (std::optional<gsignedOnUser> present = security->status().signedOn) security->signOff(present->source);
        // Level 1 at the local keyboard means nobody signed on. signOn(1, local) only signs off,
        // while signOn(1, remote(7)) signs u1 on from that connection.
        if (level > 1 || source.place != gsignOnPlace::local) {
            ASSERT_EQ(security->signOn("u" + std::to_string(level), password, source), gsignOnOutcome::signedOn);
        }
    }
    // These dereference the find result unchecked, so the name must exist in the opened station.
    gregister& reg(const char* name) { return *station->registers().find(gstr(name)); }
    const gdriver& driver() { return *station->drivers().find(gstr("RTU")); }
    const gprogram& program(const char* name) { return *station->programs().find(gstr(name)); }
    goperatorOperations& ops() { return runtime->operations(); }

    static constexpr const char* password = "secret5";
    std::string opened;  // the station text last opened
    const std::filesystem::path usersFolder = test::freshFolder("users");
    std::unique_ptr<gsecurity> security;
    std::unique_ptr<gstationRuntime> runtime;
};

struct operationCase {
    const char* what;
    int level;  // the default level of its privilege
    // Performs the operation for a source and returns something whose get() gives the outcome.
    std::function<goperatorOperations::outcome(operations&, const goperationSource&)> run;
};

TEST_F(operations, everyOperationIsRefusedBelowItsLevelAndAcceptedAtItFromEachSource) {
    // With UplinkPortLevel 1, the uplink does not cap its users, so each operation's own level
    // decides there too.
    settings->writeNumber("Security", "UplinkPortLevel", 1);  // the uplink then follows each operation's level
    open();
    // Each case names its default level. For insert point, level 3, u2 is refused and u3 accepted.
    const std::vector<operationCase> cases = {
        {"acknowledge", 2, [](operations& t, auto& s) { return t.ops().acknowledge(s, t.reg("DOOR")); }},
        {"acknowledge all", 2, [](operations& t, auto& s) { return t.ops().acknowledgeAll(s); }},
        {"mask", 2, [](operations& t, auto& s) { return t.ops().mask(s, t.reg("DOOR"), gmaskChange::toggle); }},
        {"insert point", 3, [](operations& t, auto& s) { return t.ops().insertPoint(s, t.reg("VOLTS"), 5, 5); }},
        {"remove point", 3, [](operations& t, auto& s) { return t.ops().removePoint(s, t.reg("VOLTS"), 99); }},
        {"limits", 3, [](operations& t, auto& s) { return t.ops().setLimits(s, t.reg("VOLTS"), {40, 60}); }},
        {"response time", 3, [](operations& t, auto& s) { return t.ops().setResponseTime(s, t.reg("DOOR"), 10); }},
        {"polarity", 3, [](operations& t, auto& s) { return t.ops().setPolarity(s, t.reg("DOOR"), false); }},
        {"rename", 4, [](operations& t, auto& s) { return t.ops().rename(s, t.reg("DOOR"), gstr("Door")); }},
        {"log strings", 4,
         [](operations& t, auto& s) { return t.ops().setLogStrings(s, t.reg("DOOR"), gstr("open"), gstr()); }},
        {"disable driver", 3, [](operations& t, auto& s) { return t.ops().setDriverEnabled(s, t.driver(), true); }},
        {"tolerance", 3, [](operations& t, auto& s) { return t.ops().setTolerance(s, t.driver(), 2); }},
        {"start program", 2, [](operations& t, auto& s) { return t.ops().startProgram(s, t.program("OFFERED")); }},
    };
    const std::vector<gsignOnSource> sources = {gsignOnSource::local(), gsignOnSource::remote(7),
                                                gsignOnSource::uplink("UPLINK")};
    for (const operationCase& c : cases) {
        for (const gsignOnSource& place : sources) {
            // The user operation source is built from the place the user signed on at, so it
            // matches that sign-on.
            const goperationSource source{goperationSource::kind::user, place};
            const std::string where = std::string(c.what) + " from place " + std::to_string(int(place.place));
            signOn(c.level - 1, place);
            EXPECT_EQ(c.run(*this, source).get(), outcome::notPermitted) << where << " below its level";
            signOn(c.level, place);
            // At its level, any outcome but notPermitted passes, since repeated runs may leave
            // nothing to change and answer unchanged.
            EXPECT_NE(c.run(*this, source).get(), outcome::notPermitted) << where << " at its level";
            // Another source's user gives this one nothing.
            if (place.place != gsignOnPlace::local) {
                // remote(8) names another connection, with nobody signed on from it.
                const goperationSource other{goperationSource::kind::user, gsignOnSource::remote(8)};
                EXPECT_EQ(c.run(*this, other).get(), outcome::notPermitted) << where << " from another connection";
            }
        }
        // A station program is not held to user levels.
        EXPECT_NE(c.run(*this, goperationSource::script()).get(), outcome::notPermitted) << c.what << " by a script";
    }
}

TEST_F(operations, anUplinkUserBelowTheUplinkPortLevelMayDoNothingAndTheLineCapsTheRest) {
    // UplinkPortLevel 4 refuses u3 on the uplink even for acknowledgeAll, an operation of level 2.
    open();  // UplinkPortLevel 4 by default
    signOn(3, gsignOnSource::uplink("UPLINK"));
    EXPECT_EQ(ops().acknowledgeAll(goperationSource::uplink("UPLINK")).get(), outcome::notPermitted);
    signOn(4, gsignOnSource::uplink("UPLINK"));
    // u4 is accepted; unchanged means nothing was waiting to be acknowledged.
    EXPECT_EQ(ops().acknowledgeAll(goperationSource::uplink("UPLINK")).get(), outcome::unchanged);
    // A line of level 1 is below acknowledgeAll's level 2 and is refused; level 2 reaches it.
    EXPECT_EQ(ops().acknowledgeAll(goperationSource::uplink("UPLINK", 1)).get(), outcome::notPermitted)
        << "the line's own level caps its user's";
    EXPECT_EQ(ops().acknowledgeAll(goperationSource::uplink("UPLINK", 2)).get(), outcome::unchanged);
}

TEST_F(operations, declarationsThatForbidAnOperationRefuseItToUsersWhateverTheLevel) {
    // B declares MASK NO, A and B offer no user settings, and P is not IN_MENU.
    open("BISTATE_REG B\n  MASK NO\nEND\nANALOG_REG A\nEND\nPROGRAM P\n  CODE \"X = 1\"\nEND\n");
    signOn(4, gsignOnSource::local());
    const auto user = goperationSource::local();
    // Even u4 is refused what the declarations do not offer. An operation meant for the other kind
    // of register answers wrongClass instead.
    EXPECT_EQ(ops().mask(user, reg("B"), gmaskChange::mask).get(), outcome::notOffered);
    EXPECT_EQ(ops().setLimits(user, reg("A"), {0, 1}).get(), outcome::notOffered);
    EXPECT_EQ(ops().rename(user, reg("A"), gstr("x")).get(), outcome::notOffered);
    EXPECT_EQ(ops().setResponseTime(user, reg("B"), 5).get(), outcome::notOffered);
    EXPECT_EQ(ops().insertPoint(user, reg("B"), 1, 1).get(), outcome::wrongClass);
    EXPECT_EQ(ops().setPolarity(user, reg("A"), true).get(), outcome::wrongClass);
    EXPECT_EQ(ops().startProgram(user, program("P")).get(), outcome::notOffered) << "not IN_MENU";
    // A station program is bound by MASK NO only.
    const auto script = goperationSource::script();
    EXPECT_EQ(ops().mask(script, reg("B"), gmaskChange::mask).get(), outcome::notOffered);
    EXPECT_EQ(ops().setLimits(script, reg("A"), {0, 1}).get(), outcome::done);
    // Only the high side changes: the low limit stays 0 from the setLimits call before.
    EXPECT_EQ(ops().setLimit(script, reg("A"), glimitSide::high, 5).get(), outcome::done);
    EXPECT_EQ(reg("A").getAnalogSupplement()->lowLimit(), 0);
    EXPECT_EQ(ops().rename(script, reg("A"), gstr("x")).get(), outcome::done);
    EXPECT_EQ(ops().setResponseTime(script, reg("B"), 5).get(), outcome::done);
    // A script may start a program that is not in the menu.
    EXPECT_NE(ops().startProgram(script, program("P")).get(), outcome::notOffered);
}

TEST_F(operations, acknowledgeAllAnswersOnceEveryAlarmWasAcknowledgedAndLogged) {
    // A is an alarm, B a latching alarm and C a status register.
    open("BISTATE_REG A\n LEVEL ALARM\nEND\nBISTATE_REG B\n LEVEL LATCHING ALARM\nEND\n"
         "BISTATE_REG C\n LEVEL STATUS\nEND\n");
    runtime->queue().postJob(
        [this] {
            for (const char* name : {"A", "B", "C"}) {
                reg(name).setNoValue(false, gflagChange::quiet);
                reg(name).setState(gcondition::abnormal, gstateChange::ordinary);
            }
            reg("B").setState(gcondition::normal, gstateChange::ordinary);
        },
        gjobWait::untilDone);
    // Events from the setup are dropped, so only those of the acknowledgement are compared.
    events.events.clear();
    EXPECT_EQ(ops().acknowledgeAll(goperationSource::script()).get(), outcome::done);
    std::vector<std::string> logged;
    for (const auto& e : events.events) logged.push_back(e.second);
    // Sorted, since the test does not fix the order of the two acknowledgements.
    std::sort(logged.begin(), logged.end());
    // C, a status register, logs nothing. Both alarms are acknowledged and logged before done
    // comes back, leaving nothing unacknowledged.
    EXPECT_EQ(logged, (std::vector<std::string>{"Alarme A acquittée", "Alarme B acquittée"}));
    EXPECT_EQ(station->alarmCounters().counts().unacknowledged, 0);
    // With nothing left, a second call answers unchanged.
    EXPECT_EQ(ops().acknowledgeAll(goperationSource::script()).get(), outcome::unchanged);
}

TEST_F(operations, theLocalOperatorIsAskedBeforeMaskingUnderAskMaskAndOthersAreNot) {
    open("BISTATE_REG A\n TITLE Pompe\n SET_TITLE YES\n ASK_MASK YES\nEND\n");
    signOn(2, gsignOnSource::local());
    // The first question is answered No and the second Yes.
    ui.answers = {gmessageAnswer::No, gmessageAnswer::Yes};
    EXPECT_EQ(ops().mask(goperationSource::local(), reg("A"), gmaskChange::toggle).get(), outcome::declined);
    EXPECT_EQ(ops().mask(goperationSource::local(), reg("A"), gmaskChange::toggle).get(), outcome::done);
    EXPECT_TRUE(reg("A").masked());
    // A script is never asked: masking an already masked register answers unchanged, and unmasking
    // works, with no third question shown.
    EXPECT_EQ(ops().mask(goperationSource::script(), reg("A"), gmaskChange::mask).get(), outcome::unchanged);
    EXPECT_EQ(ops().mask(goperationSource::script(), reg("A"), gmaskChange::unmask).get(), outcome::done);
    // Both questions use the declared title Pompe.
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"Voulez-vous masquer Pompe ?", "Voulez-vous masquer Pompe ?"}));
}

TEST_F(operations, askMaskAloneNeverStartsARegisterMasked) {
    open("BISTATE_REG A\n SET_TITLE YES\n ASK_MASK YES\nEND\n");
    // Lets the posted re-applied masks run first; with nothing stored, ASK_MASK must not mask A.
    runtime->queue().postJob([] {}, gjobWait::untilDone);
    EXPECT_FALSE(reg("A").masked()) << "nothing was stored for it";
    ui.answers = {gmessageAnswer::Yes};
    signOn(2, gsignOnSource::local());
    ASSERT_EQ(ops().mask(goperationSource::local(), reg("A"), gmaskChange::mask).get(), outcome::done);
    // The fresh station on the same settings applies the stored mask again.
    reopen();
    EXPECT_TRUE(reg("A").masked()) << "a stored mask is applied again";
}

// Calibration is applied to readings after FACTOR and VALUE_OFFSET.
TEST_F(operations, calibrationFollowsItsPointsAndEachChangeAppliesToTheLastReading) {
    open();
    ganalogSupplement& volts = *reg("VOLTS").getAnalogSupplement();
    // Stores a raw reading on the station's queue and reads the calibrated value in the same job,
    // waiting for it to finish.
    auto reading = [&](double raw) {
        double value = 0;
        runtime->queue().postJob([&] { volts.storeReading(raw); value = volts.value(); }, gjobWait::untilDone);
        return value;
    };
    // With (0, 0) and (10, 100) the slope is 10 and extends past both ends: -1 gives -10 and 20
    // gives 200. The last reading left is raw 0.
    struct { double raw, calibrated; } table[] = {{5, 50}, {-1, -10}, {20, 200}, {10, 100}, {0, 0}};
    for (auto [raw, calibrated] : table) EXPECT_DOUBLE_EQ(reading(raw), calibrated) << raw;

    const auto script = goperationSource::script();
    // Raw 10 is already a point, raw 3 is no point to remove, and moving raw 10 to raw 0 collides
    // with the point at 0. None of these changes the calibration.
    EXPECT_EQ(ops().insertPoint(script, reg("VOLTS"), 10, 1).get(), outcome::sameRawValue);
    EXPECT_EQ(ops().removePoint(script, reg("VOLTS"), 3).get(), outcome::noSuchPoint);
    EXPECT_EQ(ops().replacePoint(script, reg("VOLTS"), 10, 0, 7).get(), outcome::sameRawValue);
    EXPECT_DOUBLE_EQ(volts.value(), 0) << "refused edits change nothing";
    // Raw 10 becomes (20, 100), so points (0, 0) and (20, 100) read raw 10 as 50.
    EXPECT_EQ(ops().replacePoint(script, reg("VOLTS"), 10, 20, 100).get(), outcome::done);
    EXPECT_DOUBLE_EQ(reading(10), 50);
    // Adding (10, 60) gives three points, and the last reading, raw 10, now reads 60.
    EXPECT_EQ(ops().insertPoint(script, reg("VOLTS"), 10, 60).get(), outcome::done);
    EXPECT_DOUBLE_EQ(volts.value(), 60) << "the last reading calibrated again";
    // Raw 15 lies halfway from 10 to 20, so it reads halfway from 60 to 100: 80.
    EXPECT_DOUBLE_EQ(reading(15), 80) << "a raw value equal to an interior point uses the segment ending there";
    // Removing 0 and 20 leaves (10, 60) alone.
    EXPECT_EQ(ops().removePoint(script, reg("VOLTS"), 0).get(), outcome::done);
    EXPECT_EQ(ops().removePoint(script, reg("VOLTS"), 20).get(), outcome::done);
    EXPECT_DOUBLE_EQ(reading(-3), 60) << "a single point maps every reading to its value";
    EXPECT_EQ(ops().removePoint(script, reg("VOLTS"), 10).get(), outcome::done);
    EXPECT_DOUBLE_EQ(reading(7.5), 7.5) << "no points: the reading itself";
}

TEST_F(operations, limitsSetAtRunTimeAreEvaluatedAtOnceAndAValueOnALimitIsInside) {
    open();
    const auto script = goperationSource::script();
    ganalogSupplement& volts = *reg("VOLTS").getAnalogSupplement();
    // Raw 5 reads 50 with the declared calibration, inside 40 to 60.
    runtime->queue().postJob([&] { volts.storeReading(5); }, gjobWait::untilDone);  // 50
    EXPECT_FALSE(reg("VOLTS").condition() == gcondition::abnormal);
    EXPECT_EQ(ops().setLimits(script, reg("VOLTS"), {50.5, 60}).get(), outcome::done);
    // Raising the low limit to 50.5 puts 50 below it at once, with no new reading.
    EXPECT_TRUE(volts.belowLimit());
    EXPECT_EQ(ops().setLimits(script, reg("VOLTS"), {ganalogSupplement::noLowLimit, 50}).get(), outcome::done);
    EXPECT_FALSE(volts.belowLimit());
    EXPECT_FALSE(volts.aboveLimit()) << "equal to the high limit";
    // A low limit above the high one is refused, and the limits stay as they were.
    EXPECT_EQ(ops().setLimits(script, reg("VOLTS"), {61, 60}).get(), outcome::invalidValue);
    EXPECT_EQ(volts.highLimit(), 50);
}

TEST_F(operations, everyUserSettingIsStoredAtOnceAndReadBackByAFreshStation) {
    open();
    const auto script = goperationSource::script();
    // Every change here comes from a script, so no sign-on is needed.
    ASSERT_EQ(ops().rename(script, reg("DOOR"), gstr("Porte")).get(), outcome::done);
    ASSERT_EQ(ops().setLogStrings(script, reg("DOOR"), gstr("^1 ouverte"), gstr("^1 fermée")).get(), outcome::done);
    ASSERT_EQ(ops().setResponseTime(script, reg("DOOR"), 1500).get(), outcome::done);
    ASSERT_EQ(ops().setPolarity(script, reg("DOOR"), true).get(), outcome::done);
    ASSERT_EQ(ops().mask(script, reg("DOOR"), gmaskChange::mask).get(), outcome::done);
    // Inserting (5, 42.5) between the declared points gives three, and CalPoint1 is the middle
    // one, as numbering starts at 0.
    ASSERT_EQ(ops().insertPoint(script, reg("VOLTS"), 5, 42.5).get(), outcome::done);
    ASSERT_EQ(ops().setLimits(script, reg("VOLTS"), {ganalogSupplement::noLowLimit, 55.25}).get(), outcome::done);
    // A program's driver switching is not kept; a user's is.
    ASSERT_EQ(ops().setDriverEnabled(script, driver(), false).get(), outcome::done);
    EXPECT_FALSE(settings->readNumber("Drivers\\ops.stn\\LINE", "RTU"));
    // Turned back on by the script, so the user's switch-off below is a change to store.
    ASSERT_EQ(ops().setDriverEnabled(script, driver(), true).get(), outcome::done);
    signOn(4, gsignOnSource::local());
    const auto user = goperationSource::local();
    ASSERT_EQ(ops().setDriverEnabled(user, driver(), false).get(), outcome::done);
    // The tolerance, set by a script, is read back after reopen as well.
    ASSERT_EQ(ops().setTolerance(script, driver(), 3).get(), outcome::done);

    const std::string key = gregisterSettings::keyOf("ops.stn", gstr("VOLTS"));
    EXPECT_EQ(settings->readNumber(key, "nCalPoints"), 3);
    EXPECT_EQ(settings->readText(key, "CalPoint1"), "(5; 42.5)");
    EXPECT_EQ(settings->readText(key, "LowLimit"), "<none>");
    EXPECT_EQ(settings->readText(key, "HighLimit"), "55.25");
    // The user's switch-off is stored as 0 under the driver's line key.
    EXPECT_EQ(settings->readNumber("Drivers\\ops.stn\\LINE", "RTU"), 0);

    // A fresh station on the same settings must read back every stored value.
    reopen();
    EXPECT_EQ(reg("DOOR").userTitle().view(), "Porte");
    EXPECT_EQ(reg("DOOR").userLogString(gregister::logEvent::on).view(), "^1 ouverte");
    EXPECT_EQ(reg("DOOR").userLogString(gregister::logEvent::off).view(), "^1 fermée");
    EXPECT_EQ(reg("DOOR").getBistateSupplement()->responseTime(), 1500);
    EXPECT_TRUE(reg("DOOR").getBistateSupplement()->getPolarity());
    EXPECT_TRUE(reg("DOOR").masked());
    const ganalogSupplement& volts = *reg("VOLTS").getAnalogSupplement();
    ASSERT_EQ(volts.calibration().points().size(), 3u);
    EXPECT_EQ(volts.calibration().points()[1].y, 42.5);
    EXPECT_EQ(volts.lowLimit(), ganalogSupplement::noLowLimit);
    EXPECT_EQ(volts.highLimit(), 55.25);
    EXPECT_FALSE(runtime->engine().controlsOf(driver()).isEnabled());
    EXPECT_EQ(runtime->engine().controlsOf(driver()).tolerance(), 3);

    // Given back: the declared settings apply again.
    ASSERT_EQ(ops().rename(script, reg("DOOR"), gstr()).get(), outcome::done);
    ASSERT_EQ(ops().setDriverEnabled(user, driver(), true).get(), outcome::done);
    ASSERT_EQ(ops().removePoint(script, reg("VOLTS"), 5).get(), outcome::done);
    EXPECT_FALSE(settings->readText(gregisterSettings::keyOf("ops.stn", gstr("DOOR")), "Name"));
    EXPECT_FALSE(settings->readNumber("Drivers\\ops.stn\\LINE", "RTU"));
    // Two points remain, so the stored CalPoint2 from the three must go.
    EXPECT_FALSE(settings->readText(key, "CalPoint2")) << "points past the new count are deleted";
}

TEST_F(operations, storedCalibrationTextsThatDoNotReadWholeLeaveTheDeclaredCalibration) {
    const std::string key = gregisterSettings::keyOf("ops.stn", gstr("VOLTS"));
    // Each case holds stored texts and a count that do not make a whole calibration. The accepted
    // form is (raw; value), with one blank after the semicolon, nothing after the parenthesis,
    // each raw value once and as many points as the count.
    struct { const char* what; int32_t count; std::vector<std::string> points; } cases[] = {
        {"a blank after the parenthesis", 1, {"(1; 2) "}},
        {"no blank after the semicolon", 1, {"(1;2)"}},
        {"a word for a number", 1, {"(one; 2)"}},
        {"two points with one raw value", 2, {"(1; 2)", "(1; 3)"}},
        {"a point missing", 2, {"(1; 2)"}},
        {"a text too long", 1, {"(1; " + std::string(100, '0') + ")"}},
        {"no parentheses", 1, {"1; 2"}},
    };
    for (const auto& c : cases) {
        // The key is cleared first, so nothing from the previous case is left.
        settings->deleteKey(key);
        settings->writeNumber(key, "nCalPoints", c.count);
        for (size_t i = 0; i < c.points.size(); ++i) settings->writeText(key, "CalPoint" + std::to_string(i), c.points[i]);
        // The station is rebuilt with the default text, reading the stored settings afresh; the
        // runtime goes first, since it works on the station.
        runtime.reset();
        station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
        open();
        const auto& points = reg("VOLTS").getAnalogSupplement()->calibration().points();
        // The declared calibration stays: two points, the second at 100.
        ASSERT_EQ(points.size(), 2u) << c.what;
        EXPECT_EQ(points[1].y, 100) << c.what;
    }
    // A whole stored calibration of one point replaces the declared two.
    settings->writeText(key, "CalPoint0", "(1; 2)");
    settings->writeNumber(key, "nCalPoints", 1);
    reopen();
    EXPECT_EQ(reg("VOLTS").getAnalogSupplement()->calibration().points().size(), 1u) << "a whole one replaces it";
}

TEST_F(operations, nextAlarmWalksTheScreensAfterTheOneShown) {
    open("BISTATE_REG A\n LEVEL ALARM\nEND\nBISTATE_REG B\n LEVEL ALARM\nEND\n"
         "SCREEN ONE\n BISTATE_IND ELLIPSE\n  REGISTER A\n END\nEND\n"
         "SCREEN TWO\n BISTATE_IND ELLIPSE\n  REGISTER B\n END\nEND\n");
    // Before any alarm there is nothing to go to.
    EXPECT_EQ(ops().nextAlarm(nullptr).get(), nullptr);
    // A on ONE and B on TWO both go into alarm.
    runtime->queue().postJob(
        [this] {
            for (const char* name : {"A", "B"}) {
                reg(name).setNoValue(false, gflagChange::quiet);
                reg(name).setState(gcondition::abnormal, gstateChange::ordinary);
            }
        },
        gjobWait::untilDone);
    const gscreen& one = *station->screens().find(gstr("ONE"));
    const gscreen& two = *station->screens().find(gstr("TWO"));
    // From ONE the walk goes on to TWO and finds B; from TWO it wraps round to A.
    EXPECT_EQ(ops().nextAlarm(&one).get(), &reg("B"));
    EXPECT_EQ(ops().nextAlarm(&two).get(), &reg("A"));
    // Acknowledging TWO clears B's alarm, so from ONE the walk passes TWO and ends back at ONE
    // with A.
    EXPECT_EQ(ops().acknowledgeScreen(goperationSource::script(), two).get(), outcome::done);
    EXPECT_EQ(ops().nextAlarm(&one).get(), &reg("A")) << "the screen shown comes last";
}

}  // namespace
}  // namespace korval
