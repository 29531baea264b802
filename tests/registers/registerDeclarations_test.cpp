// Register declarations: the class keywords and their loader codes, what they
// declare, and the user settings a register reloads at the end of its declaration.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/registerSettings.h"
#include "registers/stringSupplement.h"
#include "registerFixture.h"

namespace korval {
namespace {

using test::registerFixture;
using registerDeclarations = registerFixture;
using enum gloadCode;

// One loader case: its description, the declaration text, the code the load must answer, and the
// line where the fault is reported.
struct keywordCase {
    const char* what;
    std::string text;
    gloadCode code;
    uint32_t line;  // 0: not checked
};

// Lets gtest print the case's description instead of its raw bytes when it names a failing
// parameter.
void PrintTo(const keywordCase& c, std::ostream* out) { *out << c.what; }

// Combines the register fixture with gtest parameters, so each keywordCase loads into a fresh
// station.
class classKeywords : public registerFixture, public ::testing::WithParamInterface<keywordCase> {};

// Streams outcome.word on failure to show the word the loader stopped on.
TEST_P(classKeywords, loadWithTheirCode) {
    const keywordCase& c = GetParam();
    gloadOutcome outcome = load(c.text);
    EXPECT_EQ(outcome.code, c.code) << outcome.word;
    // Accepted cases pass 0 and skip the line check, because a successful load reports no fault
    // line.
    if (c.line) {
        EXPECT_EQ(outcome.line, c.line);
    }
}

// Covers each class's keywords: a quoted field that keeps its comma, exponent and negative
// numbers, equal MINIMUM and MAXIMUM, a lowercase POINT, and an empty SET_DECIMALS count of 0.
INSTANTIATE_TEST_SUITE_P(
    accepted, classKeywords,
    ::testing::Values(
        keywordCase{"bistate keywords", "BISTATE_REG B\n DELAY 0\n SET_DELAY YES\n SET_POLARITY NO\nEND\n", ok, 0},
        keywordCase{"digital keywords", "DIGITAL_REG D\n ALARM_VALUES -1, 0, 2147483647\n VALUE_LOG_STR 0, zéro\n"
                                        " VALUE_LOG_STR 1, \"un, deux\"\nEND\n", ok, 0},
        keywordCase{"analog keywords", "ANALOG_REG A\n MINIMUM -1.5\n MAXIMUM 1e3\n SET_LIMITS YES\n SET_UNITS NO\n"
                                       " SET_DECIMALS YES, 0\n CALIBRATE 0, 0, 4, 20\n CALIBRATION\n  POINT 8, 40\n"
                                       "  point 12, 60\n END\nEND\n", ok, 0},
        keywordCase{"equal limits", "ANALOG_REG A\n MAXIMUM 5\n MINIMUM 5\nEND\n", ok, 0},
        keywordCase{"string keywords", "STRING_REG S\n TRIGGER OK\n TRIGGER \"A, B\"\n TRIGGER2 \"#{2,3}\"\nEND\n", ok, 0}));

INSTANTIATE_TEST_SUITE_P(
    rejected, classKeywords,
    ::testing::Values(
        keywordCase{"a keyword of another class", "BISTATE_REG B\n MINIMUM 1\nEND\n", unknownKeyword, 2},
        keywordCase{"TRIGGER in a digital register", "DIGITAL_REG D\n TRIGGER x\nEND\n", unknownKeyword, 2},
        keywordCase{"POINT outside CALIBRATION", "ANALOG_REG A\n POINT 1, 2\nEND\n", unknownKeyword, 2},
        keywordCase{"negative DELAY", "BISTATE_REG B\n DELAY -1\nEND\n", badValue, 2},
        keywordCase{"DELAY in seconds", "BISTATE_REG B\n DELAY 1.5\nEND\n", badValue, 2},
        keywordCase{"SET_DELAY not YES or NO", "BISTATE_REG B\n SET_DELAY 1\nEND\n", badValue, 2},
        keywordCase{"an alarm value that is no integer", "DIGITAL_REG D\n ALARM_VALUES 1, x\nEND\n", badValue, 2},
        keywordCase{"an alarm value beyond 32 bits", "DIGITAL_REG D\n ALARM_VALUES 2147483648\nEND\n", badValue, 2},
        keywordCase{"an alarm value twice", "DIGITAL_REG D\n ALARM_VALUES 3, 3\nEND\n", badValue, 2},
        keywordCase{"an empty alarm value", "DIGITAL_REG D\n ALARM_VALUES 3,\nEND\n", badValue, 2},
        keywordCase{"a value text without text", "DIGITAL_REG D\n VALUE_LOG_STR 3\nEND\n", badValue, 2},
        keywordCase{"a value text twice for one value", "DIGITAL_REG D\n VALUE_LOG_STR 3, a\n VALUE_LOG_STR 3, b\nEND\n",
                    badValue, 3},
        keywordCase{"MINIMUM that is no number", "ANALOG_REG A\n MINIMUM low\nEND\n", badValue, 2},
        keywordCase{"MAXIMUM of two fields", "ANALOG_REG A\n MAXIMUM 1, 2\nEND\n", badValue, 2},
        keywordCase{"limits the wrong way round", "ANALOG_REG A\n MINIMUM 5\n MAXIMUM 4\nEND\n", badValue, 3},
        keywordCase{"SET_UNITS with a third field", "ANALOG_REG A\n SET_UNITS YES, V, x\nEND\n", badValue, 2},
        keywordCase{"SET_UNITS without YES or NO", "ANALOG_REG A\n SET_UNITS V\nEND\n", badValue, 2},
        keywordCase{"too many decimals", "ANALOG_REG A\n SET_DECIMALS NO, 16\nEND\n", badValue, 2},
        keywordCase{"negative decimals", "ANALOG_REG A\n SET_DECIMALS NO, -1\nEND\n", badValue, 2},
        keywordCase{"CALIBRATE with an odd count", "ANALOG_REG A\n CALIBRATE 0, 0, 1\nEND\n", badValue, 2},
        keywordCase{"CALIBRATE with a raw value twice", "ANALOG_REG A\n CALIBRATE 1, 0, 1, 5\nEND\n", badValue, 2},
        keywordCase{"POINT repeating a CALIBRATE raw value",
                    "ANALOG_REG A\n CALIBRATE 1, 0\n CALIBRATION\n  POINT 1, 3\n END\nEND\n", badValue, 4},
        keywordCase{"POINT with one number", "ANALOG_REG A\n CALIBRATION\n  POINT 1\n END\nEND\n", badValue, 3},
        keywordCase{"CALIBRATION with a value", "ANALOG_REG A\n CALIBRATION now\n END\nEND\n", badValue, 2},
        keywordCase{"a malformed TRIGGER", "STRING_REG S\n TRIGGER \"[AB\"\nEND\n", badValue, 2},
        keywordCase{"two patterns on a TRIGGER line", "STRING_REG S\n TRIGGER2 A, B\nEND\n", badValue, 2},
        keywordCase{"an empty TRIGGER", "STRING_REG S\n TRIGGER\nEND\n", emptyValue, 2},
        keywordCase{"DELAY twice", "BISTATE_REG B\n DELAY 1\n DELAY 2\nEND\n", keywordTwice, 3},
        keywordCase{"ALARM_VALUES twice", "DIGITAL_REG D\n ALARM_VALUES 1\n ALARM_VALUES 2\nEND\n", keywordTwice, 3},
        keywordCase{"MAXIMUM twice", "ANALOG_REG A\n MAXIMUM 1\n MAXIMUM 2\nEND\n", keywordTwice, 3},
        keywordCase{"SET_UNITS twice", "ANALOG_REG A\n SET_UNITS NO\n SET_UNITS YES\nEND\n", keywordTwice, 3},
        keywordCase{"CALIBRATE twice", "ANALOG_REG A\n CALIBRATE 0, 0\n CALIBRATE 1, 1\nEND\n", keywordTwice, 3},
        keywordCase{"CALIBRATION twice", "ANALOG_REG A\n CALIBRATION\n POINT 0, 0\n END\n CALIBRATION\nEND\n", keywordTwice, 5},
        keywordCase{"CALIBRATION without POINT", "ANALOG_REG A\n CALIBRATION\n END\nEND\n", incomplete, 3}));

// Loads all three classes at once and reads back what each keyword declared.
TEST_F(registerDeclarations, classKeywordsDeclareTheirValues) {
    ASSERT_EQ(load("BISTATE_REG B\n DELAY 250\n SET_DELAY YES\nEND\n"
                   "ANALOG_REG A\n MINIMUM -1.5\n SET_LIMITS YES\n SET_UNITS YES, \"m³/h\"\n SET_DECIMALS NO, 0\n"
                   " CALIBRATE 10, 100\n CALIBRATION\n  POINT 0, 0\n  POINT 5, 40\n END\nEND\n"
                   "DIGITAL_REG D\n VALUE_LOG_STR 2, \"deux, ou plus\"\nEND\n")
                  .code,
              ok);
    gbistateSupplement& b = *station->registers().find(gstr("B"))->getBistateSupplement();
    // DELAY 250 becomes a response time of 250. SET_POLARITY is absent here, so the user may not
    // set polarity.
    EXPECT_EQ(b.responseTime(), 250);
    EXPECT_TRUE(b.userMaySetDelay());
    EXPECT_FALSE(b.userMaySetPolarity());
    ganalogSupplement& a = *station->registers().find(gstr("A"))->getAnalogSupplement();
    EXPECT_EQ(a.lowLimit(), -1.5);
    // Without MAXIMUM, the high limit holds the noHighLimit marker.
    EXPECT_EQ(a.highLimit(), ganalogSupplement::noHighLimit);
    EXPECT_TRUE(a.userMaySetLimits());
    EXPECT_TRUE(a.userMaySetUnits());
    // SET_DECIMALS NO, 0 both refuses the user and fixes the count at 0; SET_UNITS YES, "m³/h"
    // allows the user and fixes the units.
    EXPECT_FALSE(a.userMaySetDecimals());
    EXPECT_EQ(a.getUnits(), gstr("m³/h"));
    EXPECT_EQ(a.getDecimals(), 0);
    // CALIBRATE gives the pair (10, 100) and CALIBRATION gives (0, 0) and (5, 40); together they
    // yield raw values 0, 5 and 10.
    std::vector<double> raw;
    for (const auto& point : a.calibration().points()) raw.push_back(point.x);
    EXPECT_EQ(raw, (std::vector<double>{0, 5, 10})) << "kept in ascending raw order";
    gdigitalSupplement& d = *station->registers().find(gstr("D"))->getDigitalSupplement();
    // The quotes keep the comma in the value text for 2. Value 3 was never given a text, so it
    // answers null.
    ASSERT_NE(d.valueText(2), nullptr);
    EXPECT_EQ(*d.valueText(2), gstr("deux, ou plus"));
    EXPECT_EQ(d.valueText(3), nullptr);
}

// User settings stored for station file name and register.
class registerUserSettings : public registerFixture {
protected:
    // Stores a text under the key built from the station file name and the register name, where a
    // later load with that file name will look.
    void store(const char* name, const char* value, const char* text) {
        settings->writeText(gregisterSettings::keyOf("site.stn", gstr(name)), value, text);
    }
    // Stores a number under the same kind of key, for settings such as Masked, ResponseTime and
    // Inverted.
    void store(const char* name, const char* value, int32_t number) {
        settings->writeNumber(gregisterSettings::keyOf("site.stn", gstr(name)), value, number);
    }
};

// A and B get the same stored title and log strings; only A declares SET_TITLE, so only A reloads
// them.
TEST_F(registerUserSettings, titleAndLogStringsAreReloadedOnlyWithTheirPermissions) {
    for (const char* name : {"A", "B"}) {
        store(name, "Name", "Groupe");
        store(name, "OnLogString", "^1 démarré");
        // Stores an empty off string rather than none, to show that an empty user string
        // suppresses that log entry.
        store(name, "OffLogString", "");
    }
    ASSERT_EQ(load("BISTATE_REG A\n SET_TITLE YES\n ASK_MASK NO\n SET_LOG_STRINGS YES\nEND\n"
                   "BISTATE_REG B\n SET_LOG_STRINGS YES\nEND\n",
                   "site.stn").code,
              ok);
    gregister& a = *station->registers().find(gstr("A"));
    EXPECT_EQ(a.userTitle(), gstr("Groupe"));
    EXPECT_EQ(a.logTitle(), gstr("Groupe"));
    // The stored on string replaces the declared one as is; the expected log below shows ^1
    // expanded to the user title.
    EXPECT_EQ(a.userLogString(gregister::logEvent::on), gstr("^1 démarré"));
    gregister& b = *station->registers().find(gstr("B"));
    EXPECT_TRUE(b.userTitle().isNull());
    EXPECT_TRUE(b.userLogString(gregister::logEvent::on).isNull()) << "SET_LOG_STRINGS needs SET_TITLE";
    // Drops the load's log entries, so only the two state changes below are compared.
    takeLog();
    // The register is given a value quietly first, so the two state changes that follow are the
    // ones that log.
    a.setNoValue(false, gflagChange::quiet);
    a.setState(gcondition::abnormal, gstateChange::ordinary);
    a.setState(gcondition::normal, gstateChange::ordinary);
    // Two state changes yield a single entry, because the empty stored string silences the other.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Groupe démarré"}) << "an empty user string silences";
}

// Both registers have a stored mask, but B declares MASK NO, so only A gets a job to reapply it.
TEST_F(registerUserSettings, persistedMaskIsAppliedByAPostedJob) {
    store("A", "Masked", 1);
    store("B", "Masked", 1);
    ASSERT_EQ(load("BISTATE_REG A\n LEVEL ALARM\nEND\nBISTATE_REG B\n MASK NO\nEND\n", "site.stn").code, ok);
    gregister& a = *station->registers().find(gstr("A"));
    // The stored mask is applied by a posted job, not during the load.
    EXPECT_FALSE(a.masked()) << "not before the job runs";
    takeLog();
    EXPECT_EQ(observer.runJobs(), 1u) << "none for a register that may not be masked";
    EXPECT_TRUE(a.masked());
    // Applying the mask to A logs "A masqué"; A has no user title, so the register name is used.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"A masqué"});
}

// A has nothing stored, B and C have a stored 1, and D has a stored 0; C also has the user title
// "Pompe".
TEST_F(registerUserSettings, onlyAStoredMaskIsReappliedAndQuietlyUnderTheMaskQuestion) {
    store("C", "Name", "Pompe");
    store("C", "Masked", 1);
    store("B", "Masked", 1);
    store("D", "Masked", 0);
    ASSERT_EQ(load("BISTATE_REG A\n SET_TITLE YES\nEND\nBISTATE_REG B\n SET_TITLE YES\nEND\n"
                   "BISTATE_REG C\n SET_TITLE YES\nEND\nBISTATE_REG D\n SET_TITLE YES\nEND\n",
                   "site.stn").code,
              ok);
    takeLog();
    // Two jobs run. A ends unmasked with nothing stored, and D ends unmasked with its stored 0.
    EXPECT_EQ(observer.runJobs(), 2u) << "absent is unmasked even under ASK_MASK; a stored 0 unmasks";
    EXPECT_FALSE(station->registers().find(gstr("A"))->masked());
    EXPECT_TRUE(station->registers().find(gstr("B"))->masked());
    EXPECT_TRUE(station->registers().find(gstr("C"))->masked());
    EXPECT_FALSE(station->registers().find(gstr("D"))->masked());
    // B is masked without a log entry, while C's masking is logged under its user title.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Pompe masqué"}) << "quiet only without a user title";
}

// The same stored response time and inversion reload only on A, which declares SET_DELAY YES and
// SET_POLARITY YES; B keeps DELAY 10 and the default polarity.
TEST_F(registerUserSettings, bistateReloadsResponseTimeAndPolarityWithTheirPermissions) {
    for (const char* name : {"A", "B"}) {
        store(name, "ResponseTime", 1500);
        store(name, "Inverted", 1);
    }
    ASSERT_EQ(load("BISTATE_REG A\n DELAY 10\n SET_DELAY YES\n SET_POLARITY YES\nEND\n"
                   "BISTATE_REG B\n DELAY 10\nEND\n",
                   "site.stn").code,
              ok);
    gbistateSupplement& a = *station->registers().find(gstr("A"))->getBistateSupplement();
    EXPECT_EQ(a.responseTime(), 1500);
    EXPECT_TRUE(a.getPolarity());
    gbistateSupplement& b = *station->registers().find(gstr("B"))->getBistateSupplement();
    EXPECT_EQ(b.responseTime(), 10);
    EXPECT_FALSE(b.getPolarity());
    // Turning polarity back to the default deletes the stored Inverted entry, so reading it back
    // gives nothing.
    a.setPolarity(false);
    EXPECT_FALSE(settings->readNumber(gregisterSettings::keyOf("site.stn", gstr("A")), "Inverted"))
        << "the default polarity is removed, not stored";
    // A changed response time is written straight to the settings under the register's key.
    a.setResponseTime(300);
    EXPECT_EQ(settings->readNumber(gregisterSettings::keyOf("site.stn", gstr("A")), "ResponseTime"), 300);
}

// Settings are keyed by file name and register name only, so a second station loaded from
// "site.stn" sees the first one's mask.
TEST_F(registerUserSettings, stationsWithOneFileNameShareTheirRegisterSettings) {
    gregister& first = loaded("BISTATE_REG A\nEND\n", "A", "site.stn");
    // An announced mask change stores Masked for A under the key for "site.stn".
    first.setMasked(true, gflagChange::announced);
    // Unloads the first station and drops its pending jobs, so the count below includes only jobs
    // from the reload.
    station->unload();
    observer.jobs.clear();
    loaded("BISTATE_REG A\nEND\n", "A", "site.stn");  // another folder, the same file name
    // The reload posts one job that reapplies the stored mask.
    EXPECT_EQ(observer.runJobs(), 1u);
    EXPECT_TRUE(station->registers().find(gstr("A"))->masked());
}

}  // namespace
}  // namespace korval
