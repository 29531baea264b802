// Alarms: acknowledgement one by one and all at once, the station's alarm totals
// and change counters, and masking by the operator and by scripts, with the masks
// kept between runs.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <array>
#include <future>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "registers/registerMessages.h"
#include "registers/registerSettings.h"
#include "registerFixture.h"
#include "scl/program.h"

namespace korval {
namespace {

using test::recordingIndicator;
using test::recordingSummary;
using test::registerFixture;

// The tests drive registers through their calls. They check the log text, the observer's messages
// and started programs, the recorded events and totals(). In totals(), the first count is abnormal
// alarms and the second is unacknowledged ones.
class alarms : public registerFixture {
protected:
    // Loads text and gives every register named in names a normal value, with
    // nothing recorded yet.
    void valued(const std::string& text, std::initializer_list<const char*> names) {
        load(text);
        // Runs the jobs that loading posted, so they do not take effect later, in the middle of a
        // test.
        observer.runJobs();
        for (const char* name : names) reg(name).setNoValue(false, gflagChange::quiet);
        // Drops whatever was logged or messaged while loading, so a test sees only what its own
        // steps cause.
        takeLog();
        observer.messages.clear();
    }
    // Throws instead of returning a dangling reference when the register does not exist, which
    // makes the test fail.
    gregister& reg(const char* name) {
        gregister* r = station->registers().find(name);
        if (!r) throw "no such register in alarms::reg()";
        return *r;
    }
    // Gives the kinds of the recorded events in their order, without their data.
    std::vector<geventKind> kinds() const {
        std::vector<geventKind> out;
        for (const auto& e : events.events) out.push_back(e.first);
        return out;
    }
};

// The register went abnormal and came back to normal. The latch keeps the alarm standing until it
// is acknowledged.
TEST_F(alarms, latchedRegisterWhoseConditionIsNormalReturnsToNormalWhenAcknowledged) {
    valued("BISTATE_REG A\n LEVEL LATCHING ALARM\nEND\n", {"A"});
    gregister& a = reg("A");
    recordingIndicator indicator;
    a.addIndicator(indicator);
    a.setState(gcondition::abnormal, gstateChange::ordinary);
    a.setState(gcondition::normal, gstateChange::ordinary);
    takeLog();
    observer.messages.clear();

    // Acknowledging ends the alarm completely: the latch is armed again, both totals drop to zero,
    // one status message goes out, and the indicator is off and no longer blinking.
    EXPECT_TRUE(a.acknowledge());
    EXPECT_EQ(kinds(), std::vector<geventKind>{geventKind::acknowledged});
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Alarme A acquittée"});
    EXPECT_EQ(a.latchState(), glatchState::armed) << "the latch is armed again";
    EXPECT_FALSE(a.acknowledged()) << "nothing is left to acknowledge";
    EXPECT_FALSE(a.abnormalShown());
    EXPECT_EQ(totals(), std::make_pair(0, 0));
    EXPECT_EQ(observer.opcodes(), std::vector<uint8_t>{opStatus});
    EXPECT_FALSE(indicator.shown.back());
    EXPECT_FALSE(indicator.blinking);

    // The second acknowledge finds nothing left to do. It returns false and logs nothing more.
    EXPECT_FALSE(a.acknowledge());
    EXPECT_TRUE(takeLog().empty()) << "logged once";
}

// A level alarm still in its abnormal condition stays shown after acknowledgement. The totals move
// from (1, 1) to (1, 0).
TEST_F(alarms, acknowledgedAlarmStaysShownStartsItsProgramAndTellsItsSummaries) {
    valued("BISTATE_REG A\n LEVEL ALARM\n ACK_CONTROL P\nEND\nPROGRAM P\nEND\n", {"A"});
    gregister& a = reg("A");
    std::vector<std::string> calls;
    recordingSummary summary("s", calls);
    a.addSummary(summary);
    recordingIndicator indicator;
    a.addIndicator(indicator);
    a.setState(gcondition::abnormal, gstateChange::ordinary);
    calls.clear();

    EXPECT_TRUE(a.acknowledge());
    EXPECT_TRUE(a.acknowledged());
    EXPECT_TRUE(a.abnormalShown());
    EXPECT_EQ(totals(), std::make_pair(1, 0));
    EXPECT_EQ(calls, std::vector<std::string>{"s:0"});
    EXPECT_FALSE(indicator.blinking);
    // The program named by ACK_CONTROL is started once, with the register that was acknowledged.
    ASSERT_EQ(observer.started.size(), 1u);
    EXPECT_EQ(observer.started[0].first, station->programs().find("P"));
    EXPECT_EQ(observer.started[0].second, &a);
}

// what labels the case in gtest output, lines are added to the register definition, text is the
// expected log line, and fileOnly says whether events.fileOnly must gain an entry.
struct wordingCase {
    const char* what;
    std::string lines;
    std::string text;
    bool fileOnly;
};

// Lets gtest print the case label instead of the struct's raw bytes.
void PrintTo(const wordingCase& c, std::ostream* out) { *out << c.what; }

class acknowledgementWording : public alarms, public ::testing::WithParamInterface<wordingCase> {};

TEST_P(acknowledgementWording, isLoggedWithTheRegistersLogMode) {
    const wordingCase& c = GetParam();
    valued("BISTATE_REG A\n LEVEL ALARM\n TITLE Pompe\n" + c.lines + "END\n", {"A"});
    reg("A").setState(gcondition::abnormal, gstateChange::ordinary);
    takeLog();
    events.fileOnly.clear();
    reg("A").acknowledge();
    EXPECT_EQ(takeLog(), std::vector<std::string>{c.text});
    EXPECT_EQ(events.fileOnly.size(), c.fileOnly ? 1u : 0u);
}

// The default wording is "Alarme <title> acquittée", and NEW_LOG_STRINGS YES drops the "Alarme"
// prefix. ACK_LOG_STR replaces the wording, with ^1 becoming the title, so "^1 vue" gives "Pompe
// vue". LOG_MODE FILE ONLY keeps the wording and records a file-only entry as well.
INSTANTIATE_TEST_SUITE_P(
    wordings, acknowledgementWording,
    ::testing::Values(wordingCase{"alarm wording", "", "Alarme Pompe acquittée", false},
                      wordingCase{"plain wording", " NEW_LOG_STRINGS YES\n", "Pompe acquittée", false},
                      wordingCase{"declared text", " ACK_LOG_STR \"^1 vue\"\n NEW_LOG_STRINGS YES\n", "Pompe vue", false},
                      wordingCase{"file only", " LOG_MODE FILE ONLY\n", "Alarme Pompe acquittée", true}));

TEST_F(alarms, transitionsAndMasksOfAFileOnlyRegisterAreLoggedFileOnly) {
    // For register A, both its alarm and its announced mask go to the file-only list. The alarm of
    // B, with the default log mode, does not.
    valued("BISTATE_REG A\n LEVEL ALARM\n LOG_MODE FILE ONLY\nEND\nBISTATE_REG B\n LEVEL ALARM\nEND\n", {"A", "B"});
    reg("A").setState(gcondition::abnormal, gstateChange::ordinary);
    reg("A").setMasked(true, gflagChange::announced);
    reg("B").setState(gcondition::abnormal, gstateChange::ordinary);
    EXPECT_EQ(events.fileOnly, (std::vector<std::string>{"Alarme A", "A masqué"}));
}

// prepare puts the register into a state where acknowledging has nothing to act on.
struct nothingToAcknowledgeCase {
    const char* what;
    std::string lines;
    void (*prepare)(gregister&);
};

void PrintTo(const nothingToAcknowledgeCase& c, std::ostream* out) { *out << c.what; }

class nothingToAcknowledge : public alarms, public ::testing::WithParamInterface<nothingToAcknowledgeCase> {};

TEST_P(nothingToAcknowledge, changesAndLogsNothing) {
    const nothingToAcknowledgeCase& c = GetParam();
    valued("BISTATE_REG A\n" + c.lines + "END\n", {"A"});
    gregister& a = reg("A");
    c.prepare(a);
    takeLog();
    observer.messages.clear();
    // The flag is captured before the call, so the "already acknowledged" case, where it is true,
    // is also checked to stay unchanged.
    const bool acknowledgedBefore = a.acknowledged();
    EXPECT_FALSE(a.acknowledge());
    EXPECT_EQ(a.acknowledged(), acknowledgedBefore);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_TRUE(observer.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    cases, nothingToAcknowledge,
    ::testing::Values(
        nothingToAcknowledgeCase{"normal alarm", " LEVEL ALARM\n", [](gregister&) {}},
        nothingToAcknowledgeCase{"abnormal status", " LEVEL STATUS\n",
                                 [](gregister& r) { r.setState(gcondition::abnormal, gstateChange::ordinary); }},
        nothingToAcknowledgeCase{"already acknowledged", " LEVEL ALARM\n",
                                 [](gregister& r) {
                                     r.setState(gcondition::abnormal, gstateChange::ordinary);
                                     r.acknowledge();
                                 }},
        nothingToAcknowledgeCase{"masked alarm", " LEVEL ALARM\n",
                                 [](gregister& r) {
                                     r.setState(gcondition::abnormal, gstateChange::ordinary);
                                     r.setMasked(true, gflagChange::quiet);
                                 }},
        nothingToAcknowledgeCase{"alarm without value", " LEVEL ALARM\n",
                                 [](gregister& r) {
                                     r.setState(gcondition::abnormal, gstateChange::ordinary);
                                     r.setNoValue(true, gflagChange::quiet);
                                 }}));

TEST_F(alarms, changeCountersStepOnlyWhenTheUnacknowledgedCountPassesZero) {
    // Both change counters step only when the unacknowledged count crosses zero. A abnormal takes
    // it from 0 to 1, a step. B abnormal takes it to 2, no step. Acknowledging A takes it to 1, no
    // step, and acknowledging B takes it to 0, a step. C is a status register and counts nowhere.
    valued("BISTATE_REG A\n LEVEL ALARM\nEND\nBISTATE_REG B\n LEVEL ALARM\nEND\nBISTATE_REG C\n LEVEL STATUS\nEND\n",
           {"A", "B", "C"});
    auto changes = [this] { return station->alarmCounters().counts().changes; };
    reg("A").setState(gcondition::abnormal, gstateChange::ordinary);
    reg("B").setState(gcondition::abnormal, gstateChange::ordinary);
    reg("C").setState(gcondition::abnormal, gstateChange::ordinary);
    EXPECT_EQ(totals(), std::make_pair(2, 2)) << "a status register is no alarm";
    EXPECT_EQ(changes(), (std::array<uint32_t, 2>{1, 1}));
    ASSERT_EQ(observer.passed.size(), 1u) << "the main window hears of passages only";
    EXPECT_EQ(observer.passed[0].unacknowledged, 1);

    reg("A").acknowledge();
    EXPECT_EQ(totals(), std::make_pair(2, 1));
    EXPECT_EQ(changes(), (std::array<uint32_t, 2>{1, 1}));
    reg("B").acknowledge();
    EXPECT_EQ(totals(), std::make_pair(2, 0));
    EXPECT_EQ(changes(), (std::array<uint32_t, 2>{2, 2}));
    // observer.passed grows by one each time one of the counts crosses zero. The second passage is
    // the unacknowledged count reaching 0.
    EXPECT_EQ(observer.passed.size(), 2u);

    reg("A").setState(gcondition::normal, gstateChange::ordinary);
    reg("B").setState(gcondition::normal, gstateChange::ordinary);
    EXPECT_EQ(totals(), std::make_pair(0, 0));
    EXPECT_EQ(changes(), (std::array<uint32_t, 2>{2, 2})) << "the abnormal count does not step them";
    // The third passage is the abnormal count falling from 2 to 0, which leaves the change
    // counters as they were.
    EXPECT_EQ(observer.passed.size(), 3u);
}

TEST_F(alarms, unloadingTheStationEmptiesItsTotals) {
    valued("BISTATE_REG A\n LEVEL ALARM\nEND\n", {"A"});
    reg("A").setState(gcondition::abnormal, gstateChange::ordinary);
    // Unloading the station resets both totals and leaves no new alarm to take.
    station->unload();
    EXPECT_EQ(totals(), std::make_pair(0, 0));
    EXPECT_FALSE(station->alarmCounters().takeNewAlarm());
}

// The user mask as operators and scripts change it (who may is the operator
// operations' to check), and the internal mask.
class masking : public alarms {};

TEST_F(masking, registerWithMaskNoIsNotMaskedByAScriptButTakesTheInternalMask) {
    valued("BISTATE_REG B\n MASK NO\n LEVEL ALARM\nEND\n", {"B"});
    gregister& b = reg("B");
    // With MASK NO, a script's user mask is refused. The call returns false and nothing is logged.
    EXPECT_FALSE(b.applyUserMask(true));
    EXPECT_FALSE(b.masked());
    EXPECT_TRUE(takeLog().empty());
    // The internal mask is set and cleared independently of MASK NO.
    b.setInternalMask(true);
    EXPECT_TRUE(b.internallyMasked());
    b.setInternalMask(false);
    EXPECT_FALSE(b.internallyMasked());
}

TEST_F(masking, maskIsKeptBetweenRunsAndReappliedWithoutStartingItsProgram) {
    const std::string text = "BISTATE_REG A\n LEVEL ALARM\n MASK_CONTROL M\n UNMASK_CONTROL U\nEND\n"
                             "PROGRAM M\nEND\nPROGRAM U\nEND\n";
    valued(text, {"A"});
    // Masking on command starts the MASK_CONTROL program.
    EXPECT_TRUE(reg("A").applyUserMask(true));
    ASSERT_EQ(observer.started.size(), 1u);
    EXPECT_EQ(observer.started[0].first, station->programs().find("M"));
    takeLog();

    station->unload();
    observer.started.clear();
    // The saved mask is not applied during load itself. A posted job applies it when the jobs run.
    load(text);
    EXPECT_FALSE(reg("A").masked()) << "re-applied by a posted job";
    observer.runJobs();
    EXPECT_TRUE(reg("A").masked());
    EXPECT_EQ(takeLog().back(), "A masqué") << "without ASK_MASK the reloaded mask is logged";
    EXPECT_TRUE(observer.started.empty()) << "reloading is no mask command";

    // Unmasking starts UNMASK_CONTROL. After the next reload, the unmasked state is what is
    // restored.
    EXPECT_TRUE(reg("A").applyUserMask(false));
    ASSERT_EQ(observer.started.size(), 1u);
    EXPECT_EQ(observer.started[0].first, station->programs().find("U"));
    station->unload();
    load(text);
    observer.runJobs();
    EXPECT_FALSE(reg("A").masked());
}

}  // namespace
}  // namespace korval
