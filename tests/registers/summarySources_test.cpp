// SUMMARY and GRAND SUMMARY sources: their blocks and loader codes, a summary
// following its members through alarms, masks and missing values, its bookkeeping
// of the unmasked members, and grand summaries following the station's totals.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "registers/bistateSupplement.h"
#include "registers/registerSettings.h"
#include "registers/registerSupplement.h"
#include "registers/summarySource.h"
#include "registerFixture.h"
#include "scl/program.h"

namespace korval {
namespace {

using test::registerFixture;
using enum gloadCode;

// One loader case: the label gtest prints for it, the station text to load, and the load code that
// loading it must give.
struct blockCase {
    const char* what;
    std::string text;
    gloadCode code;
};

// gtest calls this hook when it prints a parameter, so each failing case is reported by its label
// rather than by a dump of its text.
void PrintTo(const blockCase& c, std::ostream* out) { *out << c.what; }

class summaryBlocks : public registerFixture, public ::testing::WithParamInterface<blockCase> {};

// Only the code is compared; the offending word and the detail are streamed out just to explain a
// mismatch.
TEST_P(summaryBlocks, loadWithTheirCode) {
    const blockCase& c = GetParam();
    gloadOutcome outcome = load(c.text);
    EXPECT_EQ(outcome.code, c.code) << outcome.word << " " << outcome.detail;
}

// Appended after a summary block in several cases, so the members are declared only once the
// summary already names them.
const std::string members = "BISTATE_REG A\nEND\nANALOG_REG B\nEND\n";

// Each case loads a fresh text, so a failing case cannot affect the next one.
INSTANTIATE_TEST_SUITE_P(
    cases, summaryBlocks,
    ::testing::Values(
        blockCase{"members declared later, any class, and a program",
                  "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A\n  REGISTER B\n  PROGRAM P\n END\nEND\n" + members +
                      "PROGRAM P\nEND\n",
                  ok},
        blockCase{"grand summary", "BISTATE_REG G\n LEVEL ALARM\n SOURCE GRAND SUMMARY\n END\nEND\n", ok},
        blockCase{"a member listed twice", "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A\n  REGISTER A\n END\nEND\n" + members, badValue},
        blockCase{"the summary as its own member", "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER S\n END\nEND\n", badValue},
        blockCase{"two members on one line", "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A, B\n END\nEND\n" + members, badValue},
        blockCase{"no member", "BISTATE_REG S\n SOURCE SUMMARY\n END\nEND\n", incomplete},
        blockCase{"a member never declared", "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER X\n END\nEND\n", undefinedName},
        blockCase{"a program never declared", "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A\n  PROGRAM Q\n END\nEND\n" + members, undefinedName},
        blockCase{"two programs", "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A\n  PROGRAM P\n  PROGRAM P\n END\nEND\n" +
                                      members + "PROGRAM P\nEND\n", keywordTwice},
        blockCase{"an empty member name", "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER \"\"\n END\nEND\n", badValue},
        blockCase{"an empty program name", "BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A\n  PROGRAM \"\"\n END\nEND\n" + members, badValue},
        blockCase{"a keyword in a grand summary", "BISTATE_REG G\n SOURCE GRAND SUMMARY\n  REGISTER A\n END\nEND\n" + members, unknownKeyword},
        blockCase{"a grand summary of another class", "ANALOG_REG G\n SOURCE GRAND SUMMARY\n END\nEND\n", badValue}));

// Three bistate members A, B, C of the summary S, each with a normal value.
class summary : public registerFixture {
protected:
    // The summary lines go first, so a LEVEL line ends up inside S before its SOURCE block.
    void loadSummary(const std::string& summaryLines) {
        load("BISTATE_REG S\n" + summaryLines + " SOURCE SUMMARY\n  REGISTER A\n  REGISTER B\n  REGISTER C\n END\nEND\n"
             "BISTATE_REG A\n LEVEL ALARM\nEND\nBISTATE_REG B\n LEVEL ALARM\nEND\nBISTATE_REG C\n LEVEL ALARM\nEND\n");
        // Runs the jobs that loading queued, so the members start from a settled state.
        observer.runJobs();
        // Each member takes a value and is made normal, so S starts with a value of 0 instead of
        // having none.
        for (const char* name : {"A", "B", "C"}) member(name).setValue(false, true);
        // Throws away the log of the setup changes, so a test's takeLog() sees only its own
        // transitions.
        takeLog();
    }
    gbistateSupplement& member(const char* name) { return *reg(name).getBistateSupplement(); }
    gregister& reg(const char* name) { return *station->registers().find(name); }
    // The cast assumes S's source is a summary; loadSummary always declares it as one.
    gsummarySource& source() { return *dynamic_cast<gsummarySource*>(reg("S").supplement()->source()); }
    // 0 or 1, or -1 without value.
    int32_t shown() { return reg("S").noValue() ? -1 : static_cast<int32_t>(reg("S").condition()); }
};

// A member that never had a value counts for nothing, so S stays without a value until A gets its
// first one.
TEST_F(summary, hasNoValueUntilAMemberHasOne) {
    load("BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A\n END\nEND\nBISTATE_REG A\nEND\n");
    EXPECT_EQ(shown(), -1);
    member("A").setValue(true, true);
    EXPECT_EQ(shown(), 1);
}

// Both setMasked and setInternalMask take a member out of unmaskedCount. Once none is left, S
// loses its value rather than showing 0.
TEST_F(summary, ofThreeMembersWithMasksFollowsTheAvailableOnes) {
    loadSummary("");
    EXPECT_EQ(shown(), 0);
    reg("A").setMasked(true, gflagChange::quiet);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(source().unmaskedCount(), 2);
    reg("B").setMasked(true, gflagChange::quiet);
    reg("C").setInternalMask(true);
    // With A and B masked and C internally masked, the count is 0 and S has no value.
    EXPECT_EQ(shown(), -1) << "no member is available";
    EXPECT_EQ(source().unmaskedCount(), 0);
    // Unmasking one normal member is enough to give S a value again.
    reg("A").setMasked(false, gflagChange::quiet);
    EXPECT_EQ(shown(), 0);
}

// Clearing A does not clear S while B is still abnormal. Masking B removes the only alarm, and
// unmasking it brings the alarm back.
TEST_F(summary, staysOnWhileAnyAvailableMemberIsAbnormal) {
    loadSummary("");
    member("A").setValue(true, true);
    member("B").setValue(true, true);
    member("A").setValue(false, true);
    EXPECT_EQ(shown(), 1);
    reg("B").setMasked(true, gflagChange::quiet);
    EXPECT_EQ(shown(), 0) << "a masked member shows no alarm";
    reg("B").setMasked(false, gflagChange::quiet);
    EXPECT_EQ(shown(), 1);
}

// C's abnormal value survives the masking, so unmasking C alone makes S abnormal again at once.
TEST_F(summary, takesAValueAgainWhenAnAbnormalMemberComesBack) {
    loadSummary("");
    member("C").setValue(true, true);
    for (const char* name : {"A", "B", "C"}) reg(name).setMasked(true, gflagChange::quiet);
    ASSERT_EQ(shown(), -1);
    reg("C").setMasked(false, gflagChange::quiet);
    EXPECT_EQ(shown(), 1);
}

// A latching alarm keeps A abnormal after its value returns to false, and S follows it until
// acknowledge().
TEST_F(summary, followsALatchedMemberUntilItIsAcknowledged) {
    load("BISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A\n END\nEND\nBISTATE_REG A\n LEVEL LATCHING ALARM\nEND\n");
    member("A").setValue(true, true);
    member("A").setValue(false, true);
    EXPECT_EQ(shown(), 1);
    reg("A").acknowledge();
    EXPECT_EQ(shown(), 0);
}

// Every rising member raises a fresh transition on an alarm-level S, even when S is already on. A
// falling member leaves S on while B stays abnormal, so only A's return is logged.
TEST_F(summary, alarmSummaryRaisesATransitionForEveryMemberThatRises) {
    loadSummary(" LEVEL ALARM\n");
    member("A").setValue(true, true);
    member("B").setValue(true, true);
    // A member tells its summaries before it logs its own transition.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Alarme S", "Alarme A", "Alarme S", "Alarme B"}));
    member("A").setValue(false, true);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Alarme A normale"});
}

// A status-level S logs a single "S mis" on its first rise, and nothing more for B.
TEST_F(summary, statusSummaryReportsOnlyItsFirstRise) {
    loadSummary(" LEVEL STATUS\n");
    member("A").setValue(true, true);
    member("B").setValue(true, true);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"S mis", "Alarme A", "Alarme B"}));
}

// S and T are members of each other. A's rise must reach each of them only once, not loop around
// the circle.
TEST_F(summary, summariesInACircleChangeEachOnlyOnce) {
    load("BISTATE_REG S\n LEVEL ALARM\n SOURCE SUMMARY\n  REGISTER A\n  REGISTER T\n END\nEND\n"
         "BISTATE_REG T\n LEVEL ALARM\n SOURCE SUMMARY\n  REGISTER S\n END\nEND\nBISTATE_REG A\n LEVEL ALARM\nEND\n");
    // Gives A a value first, so the later change is a plain rise from normal.
    member("A").setValue(false, true);
    takeLog();
    member("A").setValue(true, true);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Alarme T", "Alarme S", "Alarme A"}));
    // After the circle settles, the station's totals count S, T and A once each.
    EXPECT_EQ(totals(), std::make_pair(3, 3));
    // Masking and unmasking A must not count any register twice, so the totals stay where they
    // were.
    reg("A").setMasked(true, gflagChange::quiet);
    reg("A").setMasked(false, gflagChange::quiet);
    EXPECT_EQ(totals(), std::make_pair(3, 3));
}

// The counter refuses to rise above the number of members or fall below zero, and it throws a C
// string in either case.
TEST_F(summary, unmaskedBookkeepingThrowsWhenItGoesWrong) {
    loadSummary("");
    // Turns the thrown text into a value to compare; a call that returns normally yields a text no
    // expectation matches.
    auto thrown = [](auto call) -> std::string {
        try {
            call();
        } catch (const char* text) {
            return text;
        }
        return "nothing thrown";
    };
    EXPECT_EQ(thrown([this] { source().addUnmaskedRegister(); }),
              "all registers allready unmasked in gregisterSummaryInterface::addUnmaskedRegister()");
    // All three members are unmasked after loadSummary, so three removals bring the count to 0.
    // The fourth must throw.
    for (int i = 0; i < 3; ++i) source().removeUnmaskedRegister();
    EXPECT_EQ(thrown([this] { source().removeUnmaskedRegister(); }),
              "all registers allready masked in gregisterSummaryInterface::removeUnmaskedRegister()");
}

// A was masked in an earlier run, and that mask is stored in the settings. In both paths below,
// unmaskedCount must end up at 1, not 0 or 2.
TEST_F(summary, memberMaskedFromTheLastRunIsCountedOnceWhicheverWayTheMaskIsApplied) {
    const std::string text = "BISTATE_REG A\nEND\nBISTATE_REG S\n SOURCE SUMMARY\n  REGISTER A\n  REGISTER B\n END\nEND\n"
                             "BISTATE_REG B\nEND\n";
    // Stores A as masked under the station file's key. The load below names the file "test.stn",
    // which is assumed to match.
    settings->writeNumber(gregisterSettings::keyOf("test.stn", gstr("A")), "Masked", 1);
    // The running system applies the reloaded mask after the file is read.
    load(text);
    // Right after the load the reloaded mask is still a queued job, so both members count as
    // unmasked.
    EXPECT_EQ(source().unmaskedCount(), 2);
    observer.runJobs();
    EXPECT_EQ(source().unmaskedCount(), 1);
    // Without a processing queue it applies while the file is still being read.
    station->unload();
    gregisterObserver immediate;
    station->setRegisterObserver(immediate);
    load(text);
    EXPECT_EQ(source().unmaskedCount(), 1);
    reg("A").setMasked(false, gflagChange::quiet);
    // Unmasking puts A back, so the count returns to 2 and was not decremented twice.
    EXPECT_EQ(source().unmaskedCount(), 2);
    // Restores the fixture's observer, which the fixture presumably still uses after the test.
    station->setRegisterObserver(observer);
}

// A grand summary G (an alarm) and two alarm registers A and B with normal values.
class grandSummary : public registerFixture {
protected:
    // G is declared before A and B, yet it still follows them because it reads the station's
    // totals at the end of the file.
    void SetUp() override {
        load("BISTATE_REG G\n LEVEL ALARM\n SOURCE GRAND SUMMARY\n END\nEND\n"
             "BISTATE_REG A\n LEVEL ALARM\nEND\nBISTATE_REG B\n LEVEL ALARM\nEND\n");
        observer.runJobs();
        // Gives A and B a value quietly, so their later state changes count as real transitions.
        for (const char* name : {"A", "B"}) reg(name).setNoValue(false, gflagChange::quiet);
    }
    gregister& reg(const char* name) { return *station->registers().find(name); }
};

// G is an alarm itself but must not appear in the totals it follows. That is why the totals read
// (1, 1) while both A and G are in alarm.
TEST_F(grandSummary, followsTheStationsTotalsWithoutCountingInThem) {
    gregister& g = reg("G");
    EXPECT_FALSE(g.noValue()) << "it takes the totals at the end of the file";
    EXPECT_EQ(g.condition(), gcondition::normal);

    reg("A").setState(gcondition::abnormal, gstateChange::ordinary);
    // setState only posts a job for G, so G is unchanged until runJobs().
    EXPECT_EQ(g.condition(), gcondition::normal) << "updated by a posted job";
    observer.runJobs();
    EXPECT_TRUE(g.unacknowledgedAlarm());
    EXPECT_EQ(totals(), std::make_pair(1, 1));

    reg("B").setState(gcondition::abnormal, gstateChange::ordinary);
    reg("A").acknowledge();
    // B is still unacknowledged, so acknowledging A moves no total across zero and posts no job;
    // runJobs() returns the number of jobs it ran.
    EXPECT_EQ(observer.runJobs(), 0u) << "no total passed zero";
    reg("B").acknowledge();
    observer.runJobs();
    EXPECT_TRUE(g.acknowledged()) << "no unacknowledged alarm is left";
    // G is acknowledged, but it stays abnormal while A and B are still abnormal.
    EXPECT_EQ(g.condition(), gcondition::abnormal);

    reg("A").setState(gcondition::normal, gstateChange::ordinary);
    reg("B").setState(gcondition::normal, gstateChange::ordinary);
    observer.runJobs();
    EXPECT_EQ(g.condition(), gcondition::normal);
    EXPECT_EQ(totals(), std::make_pair(0, 0));
}

// Once G is acknowledged, a new alarm must make G unacknowledged again, not leave it acknowledged.
TEST_F(grandSummary, risesAgainForANewAlarmAfterTheOthersWereAcknowledged) {
    gregister& g = reg("G");
    reg("A").setState(gcondition::abnormal, gstateChange::ordinary);
    observer.runJobs();
    reg("A").acknowledge();
    observer.runJobs();
    ASSERT_TRUE(g.acknowledged());
    reg("B").setState(gcondition::abnormal, gstateChange::ordinary);
    observer.runJobs();
    EXPECT_TRUE(g.unacknowledgedAlarm()) << "repeat-on: a new transition for the new alarm";
}

// unload() removes G from the station's list of grand summaries. A's rise still posts one job, and
// that job must find no G to update.
TEST_F(grandSummary, leavesTheStationsListWhenTheStationIsEmptied) {
    station->unload();
    load("BISTATE_REG A\n LEVEL ALARM\nEND\n");
    reg("A").setNoValue(false, gflagChange::quiet);
    reg("A").setState(gcondition::abnormal, gstateChange::ordinary);
    EXPECT_EQ(observer.runJobs(), 1u) << "the job finds no grand summary left";
}

}  // namespace
}  // namespace korval
