// Register state: the predicates, transitions with their log lines, latching,
// masking, communication errors, internal masks, value presence, and what each
// change tells summaries, indicators, counters, programs and remote computers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/memoryStream.h"
#include "registers/registerMessages.h"
#include "registers/registerSettings.h"
#include "registers/registerSupplement.h"
#include "registerFixture.h"
#include "scl/program.h"

namespace korval {
namespace {

using test::recordingIndicator;
using test::recordingSummary;
using test::registerFixture;

// A register with a value, in the normal condition, and nothing recorded yet.
class registerState : public registerFixture {
protected:
    // Loads the declaration, looks up register A and gives it a value with a quiet flag change. It
    // then discards the log lines and remote messages recorded so far, so each test sees only what
    // its own steps produce.
    gregister& valued(const std::string& declaration) {
        gregister& r = loaded(declaration, "A");
        r.setNoValue(false, gflagChange::quiet);
        takeLog();
        observer.messages.clear();
        return r;
    }
};

// A freshly loaded register starts with no value, so it is unavailable. A transition is still
// accepted, but nothing is shown, counted or logged until a value arrives.
TEST_F(registerState, newRegisterHasNoValueAndCountsNoAlarmBeforeItsFirstValue) {
    gregister& r = loaded("BISTATE_REG A\n LEVEL ALARM\nEND\n", "A");
    takeLog();
    EXPECT_TRUE(r.noValue());
    EXPECT_FALSE(r.available());
    // setState returns true because the condition did change; unavailability only suppresses its
    // visible effects.
    EXPECT_TRUE(r.setState(gcondition::abnormal, gstateChange::ordinary));
    EXPECT_FALSE(r.abnormalShown());
    EXPECT_FALSE(r.unacknowledgedAlarm());
    EXPECT_EQ(totals(), std::make_pair(0, 0));
    EXPECT_TRUE(takeLog().empty()) << "an unavailable register logs nothing";
}

// available() needs a value and no internal mask. abnormalShown() additionally needs availability,
// while the unacknowledged alarm survives the internal mask.
TEST_F(registerState, predicatesFollowFromTheFlags) {
    gregister& r = valued("BISTATE_REG A\n LEVEL ALARM\nEND\n");
    EXPECT_TRUE(r.available());
    r.setState(gcondition::abnormal, gstateChange::ordinary);
    EXPECT_TRUE(r.abnormalShown());
    EXPECT_TRUE(r.unacknowledgedAlarm());
    // An internal mask makes the register unavailable, which hides the alarm without clearing it.
    r.setInternalMask(true);
    EXPECT_FALSE(r.available());
    EXPECT_FALSE(r.abnormalShown()) << "an unavailable register shows no alarm";
    r.setInternalMask(false);
    // With no gregisterSource attached, clearing the internal mask keeps the value. Compare
    // clearingAnInternalMaskAsksTheSourceWhetherTheValueIsStale, where a source can declare it
    // stale.
    EXPECT_TRUE(r.unacknowledgedAlarm()) << "without a source the value is still good";
}

// what names the case in test output through PrintTo. lines is inserted between the declaration
// header and END. An empty kinds vector means the case does not check event kinds.
struct transitionCase {
    const char* what;
    std::string lines;
    std::vector<std::string> texts;  // on, then off
    std::vector<geventKind> kinds;
};

// gtest finds this overload by argument-dependent lookup and prints the case name instead of the
// raw bytes of the parameter.
void PrintTo(const transitionCase& c, std::ostream* out) { *out << c.what; }

class registerTransitions : public registerState, public ::testing::WithParamInterface<transitionCase> {};

// Every case writes the user settings Name and OnLogString for A, but only declarations granting
// SET_TITLE and SET_LOG_STRINGS use them. ^1 stands for the title, so "^1 en panne" with Name
// "Pompe 1" logs "Pompe 1 en panne".
TEST_P(registerTransitions, logTheirWording) {
    const transitionCase& c = GetParam();
    settings->writeText(gregisterSettings::keyOf("test.stn", gstr("A")), "Name", "Pompe 1");
    settings->writeText(gregisterSettings::keyOf("test.stn", gstr("A")), "OnLogString", "^1 en panne");
    gregister& r = valued("BISTATE_REG A\n" + c.lines + "END\n");
    EXPECT_TRUE(r.setState(gcondition::abnormal, gstateChange::ordinary));
    EXPECT_TRUE(r.setState(gcondition::normal, gstateChange::ordinary));
    std::vector<geventKind> kinds;
    // Collects the kinds of all events recorded by the two transitions, in order.
    for (const auto& e : events.events) kinds.push_back(e.first);
    EXPECT_EQ(takeLog(), c.texts);
    if (!c.kinds.empty()) {
        EXPECT_EQ(kinds, c.kinds);
    }
}

// Alarm wording wraps the title as "Alarme A" and "Alarme A normale", and NEW_LOG_STRINGS drops
// the "Alarme" prefix. Status uses "mis"/"remis", while LEVEL NONE and a missing level log
// nothing. With both permissions, the user's on string replaces the declared ON_LOG_STR, and the
// off line uses the alarm wording with the user's title.
INSTANTIATE_TEST_SUITE_P(
    wordings, registerTransitions,
    ::testing::Values(
        transitionCase{"alarm", " LEVEL ALARM\n", {"Alarme A", "Alarme A normale"},
                       {geventKind::alarmOn, geventKind::alarmOff}},
        transitionCase{"plain alarm wording", " LEVEL ALARM\n NEW_LOG_STRINGS YES\n", {"A", "A normale"}, {}},
        transitionCase{"status", " LEVEL STATUS\n", {"A mis", "A remis"}, {geventKind::plain, geventKind::plain}},
        transitionCase{"status named by its title", " LEVEL STATUS\n TITLE Secteur\n", {"Secteur mis", "Secteur remis"}, {}},
        transitionCase{"level none", " LEVEL NONE\n", {}, {}},
        transitionCase{"no level", "", {}, {}},
        transitionCase{"declared strings, one with the name",
                       " LEVEL NONE\n TITLE Secteur\n ON_LOG_STR \"^1 coupé\"\n OFF_LOG_STR revenu\n",
                       {"Secteur coupé", "revenu"}, {}},
        transitionCase{"the user's string and title first",
                       " LEVEL ALARM\n SET_TITLE YES\n SET_LOG_STRINGS YES\n ON_LOG_STR coupé\n",
                       {"Pompe 1 en panne", "Alarme Pompe 1 normale"}, {}},
        transitionCase{"user settings ignored without the permissions", " LEVEL STATUS\n", {"A mis", "A remis"}, {}}));

// Without repeat-on, a repeated abnormal condition returns false and logs nothing. With it, the
// repeated abnormal condition is a full transition again, but a repeated normal condition still is
// not.
TEST_F(registerState, unchangedConditionIsNoTransitionUnlessRepeatOn) {
    gregister& r = valued("BISTATE_REG A\n LEVEL ALARM\nEND\n");
    r.setState(gcondition::abnormal, gstateChange::ordinary);
    takeLog();
    EXPECT_FALSE(r.setState(gcondition::abnormal, gstateChange::ordinary));
    EXPECT_TRUE(takeLog().empty());
    r.setRepeatOn(true);
    EXPECT_TRUE(r.setState(gcondition::abnormal, gstateChange::ordinary)) << "repeat-on processes every on condition";
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Alarme A"});
    // One new alarm from the first transition and one from the repeated one.
    EXPECT_EQ(observer.newAlarms.size(), 2u);
    EXPECT_TRUE(r.setState(gcondition::normal, gstateChange::ordinary));
    EXPECT_FALSE(r.setState(gcondition::normal, gstateChange::ordinary)) << "never for the normal condition";
}

// With log suppression set, the transition still returns true and reaches the observer as a new
// alarm; only the log line is withheld.
TEST_F(registerState, specialLogHandlingSilencesTransitionsButNotTheirEffects) {
    gregister& r = valued("BISTATE_REG A\n LEVEL ALARM\nEND\n");
    r.setLogSuppression(0);
    EXPECT_TRUE(r.setState(gcondition::abnormal, gstateChange::ordinary));
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(observer.newAlarms.size(), 1u);
}

// LEVEL STATUS yields level 2 and leaves repeat-on false. B declares no level, gets level 1, and
// can still alarm.
TEST_F(registerState, repeatOnIsClearedAtTheEndOfANonAlarmDeclaration) {
    gregister& r = valued("BISTATE_REG A\n LEVEL STATUS\nEND\n");
    EXPECT_EQ(r.level(), 2);
    EXPECT_FALSE(r.repeatOn());
    gregister& none = loaded("BISTATE_REG B\nEND\n", "B");
    EXPECT_EQ(none.level(), 1) << "a level not given becomes 1";
    EXPECT_TRUE(none.canAlarm());
}

// A latching alarm moves from armed to latched when it goes abnormal. The return to normal is
// absorbed: setState returns false and the condition becomes normal, yet the alarm stays shown and
// unacknowledged. The return is still logged.
TEST_F(registerState, latchedAlarmStaysShownWhenItsConditionReturnsToNormal) {
    gregister& r = valued("BISTATE_REG A\n LEVEL LATCHING ALARM\nEND\n");
    recordingIndicator indicator;
    r.addIndicator(indicator);
    EXPECT_EQ(r.latchState(), glatchState::armed);
    EXPECT_TRUE(r.setState(gcondition::abnormal, gstateChange::ordinary));
    EXPECT_EQ(r.latchState(), glatchState::latched);
    EXPECT_TRUE(indicator.blinking);
    // Cleared so that the check below proves the return to normal made no indicator call at all.
    indicator.shown.clear();
    EXPECT_FALSE(r.setState(gcondition::normal, gstateChange::ordinary)) << "the latch absorbs the return";
    EXPECT_EQ(r.condition(), gcondition::normal);
    EXPECT_TRUE(r.abnormalShown());
    EXPECT_TRUE(r.unacknowledgedAlarm());
    EXPECT_TRUE(indicator.shown.empty());
    EXPECT_EQ(totals(), std::make_pair(1, 1)) << "counted once, when it went abnormal";
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Alarme A", "Alarme A normale"}));
}

// Summaries are told in the reverse of the order they were added. ON_CONTROL starts program UP on
// the abnormal transition and OFF_CONTROL starts DOWN on the normal one, each recorded with the
// register that started it.
TEST_F(registerState, transitionsTellSummariesLastFirstIndicatorsCountersAndPrograms) {
    gregister& r = valued("BISTATE_REG A\n LEVEL ALARM\n ON_CONTROL UP\n OFF_CONTROL DOWN\nEND\n"
                          "PROGRAM UP\nEND\nPROGRAM DOWN\nEND\n");
    std::vector<std::string> calls;
    recordingSummary first("first", calls), second("second", calls);
    r.addSummary(first);
    r.addSummary(second);
    recordingIndicator indicator;
    r.addIndicator(indicator);

    r.setState(gcondition::abnormal, gstateChange::ordinary);
    EXPECT_EQ(calls, (std::vector<std::string>{"second:1", "first:1"}));
    EXPECT_EQ(indicator.shown, std::vector<bool>{true});
    EXPECT_TRUE(indicator.blinking);
    EXPECT_EQ(totals(), std::make_pair(1, 1));
    EXPECT_EQ(observer.newAlarms, std::vector<std::string>{"A"});
    // takeNewAlarm reads the station's new-alarm flag and clears it, so a second read without a
    // new alarm returns false.
    EXPECT_TRUE(station->alarmCounters().takeNewAlarm());
    EXPECT_FALSE(station->alarmCounters().takeNewAlarm()) << "read and cleared";
    r.setState(gcondition::normal, gstateChange::ordinary);
    // ASSERT rather than EXPECT, so the indexing below never runs past the end.
    ASSERT_EQ(observer.started.size(), 2u);
    EXPECT_EQ(observer.started[0].first, station->programs().find("UP"));
    EXPECT_EQ(observer.started[1].first, station->programs().find("DOWN"));
    EXPECT_EQ(observer.started[1].second, &r);
}

// The summary calls refreshSummaries from inside its own update. The register must not tell a
// summary again while telling it, or this would recurse without end, so calls stays at 1.
TEST_F(registerState, summariesAreNotToldAgainWhileTheyAreBeingTold) {
    gregister& r = valued("BISTATE_REG A\nEND\n");
    struct reentering final : gregisterSummaryInterface {
        int calls = 0;
        void summaryUpdate(gregister& member, gcondition) override {
            ++calls;
            member.refreshSummaries();
        }
        void removeUnmaskedRegister() override {}
        void addUnmaskedRegister() override {}
    } summary;
    r.addSummary(summary);
    r.setState(gcondition::abnormal, gstateChange::ordinary);
    EXPECT_EQ(summary.calls, 1);
}

// A status register shows its abnormal condition but raises no unacknowledged alarm. It adds
// nothing to the totals, reports no new alarm, and its indicator does not blink.
TEST_F(registerState, statusRegisterIsNeitherCountedNorAnAlarm) {
    gregister& r = valued("BISTATE_REG A\n LEVEL STATUS\nEND\n");
    recordingIndicator indicator;
    r.addIndicator(indicator);
    r.setState(gcondition::abnormal, gstateChange::ordinary);
    EXPECT_TRUE(r.abnormalShown());
    EXPECT_FALSE(r.unacknowledgedAlarm());
    EXPECT_EQ(totals(), std::make_pair(0, 0));
    EXPECT_TRUE(observer.newAlarms.empty());
    EXPECT_FALSE(indicator.blinking);
}

// A user mask logs the masking event and persists the masked flag. It sends opMask to remote
// computers, removes the register from its summaries, turns the indicator off and starts the
// MASK_CONTROL program. Unmasking reverses the summary change, removes the flag and restores the
// unacknowledged alarm.
TEST_F(registerState, maskingLogsPersistsTellsAndLeavesTheSummaries) {
    gregister& r = valued("BISTATE_REG A\n LEVEL ALARM\n MASK_CONTROL M\nEND\nPROGRAM M\nEND\n");
    std::vector<std::string> calls;
    recordingSummary summary("s", calls);
    r.addSummary(summary);
    recordingIndicator indicator;
    r.addIndicator(indicator);
    r.setState(gcondition::abnormal, gstateChange::ordinary);
    // Drains the transition's log lines and summary calls so the checks below see only the
    // masking.
    takeLog();
    calls.clear();

    EXPECT_TRUE(r.applyUserMask(true));
    EXPECT_TRUE(r.masked());
    EXPECT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].first, geventKind::masking);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"A masqué"});
    // The persisted flag is read with a default of false, so true proves it was written.
    EXPECT_TRUE(r.settings().readFlag(settingMasked, false));
    EXPECT_EQ(observer.opcodes(), std::vector<uint8_t>{opMask});
    EXPECT_EQ(calls, std::vector<std::string>{"s:remove"});
    EXPECT_FALSE(indicator.shown.back());
    EXPECT_FALSE(indicator.blinking);
    EXPECT_EQ(totals(), std::make_pair(0, 0));
    ASSERT_EQ(observer.started.size(), 1u);
    EXPECT_EQ(observer.started[0].first, station->programs().find("M"));

    EXPECT_TRUE(r.applyUserMask(false));
    EXPECT_EQ(takeLog(), std::vector<std::string>{"A démasqué"});
    EXPECT_FALSE(r.settings().readNumber(settingMasked)) << "a flag equal to its default is removed";
    EXPECT_EQ(calls, (std::vector<std::string>{"s:remove", "s:add"}));
    EXPECT_TRUE(r.unacknowledgedAlarm()) << "back to its alarm, to be acknowledged again";
    EXPECT_TRUE(indicator.blinking);
}

// An announced mask on a status register logs the declared strings with ^1 as the name, under the
// plain event kind. A quiet mask sets the flag without logging or persisting, but remote computers
// receive opMask for all three changes.
TEST_F(registerState, maskingUsesTheDeclaredStringsAndQuietMaskingNeitherLogsNorPersists) {
    gregister& r = valued("ANALOG_REG A\n LEVEL STATUS\n MASK_LOG_STR \"^1 hors service\"\n UNMASK_LOG_STR remis\nEND\n");
    r.setMasked(true, gflagChange::announced);
    r.setMasked(false, gflagChange::announced);
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].first, geventKind::plain) << "kind 4 is for alarm registers";
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"A hors service", "remis"}));
    r.setMasked(true, gflagChange::quiet);
    EXPECT_TRUE(r.masked());
    EXPECT_TRUE(takeLog().empty());
    // Still absent: the announced unmask removed it, and the quiet mask did not write it back.
    EXPECT_FALSE(r.settings().readNumber(settingMasked));
    EXPECT_EQ(observer.opcodes(), (std::vector<uint8_t>{opMask, opMask, opMask})) << "remote computers always hear it";
}

// MASK NO makes setMasked ignored entirely: the register stays unmasked, nothing is logged and no
// remote message is sent.
TEST_F(registerState, registerWithMaskNoCannotBeMasked) {
    gregister& r = valued("BISTATE_REG A\n MASK NO\nEND\n");
    r.setMasked(true, gflagChange::announced);
    EXPECT_FALSE(r.masked());
    EXPECT_TRUE(takeLog().empty());
    EXPECT_TRUE(observer.messages.empty());
}

// A peer's status message leaves the latching alarm acknowledged with its latch armed. Masking it
// then latches the latch and drops the acknowledgement, so after unmasking and a normal condition
// the alarm is unacknowledged again.
TEST_F(registerState, maskingAnAcknowledgedAbnormalRegisterLatchesItsArmedLatchAndLosesTheAcknowledgement) {
    gregister& r = valued("BISTATE_REG A\n LEVEL LATCHING ALARM\nEND\n");
    // Acknowledged while abnormal: the latch is armed again (as a peer reports it).
    fmemoryStream status({0, 1, 1, 1});
    r.receiveState(status, opStatus);
    ASSERT_TRUE(r.acknowledged());
    r.setMasked(true, gflagChange::quiet);
    EXPECT_EQ(r.latchState(), glatchState::latched);
    EXPECT_FALSE(r.acknowledged());
    r.setMasked(false, gflagChange::quiet);
    r.setState(gcondition::normal, gstateChange::ordinary);
    EXPECT_TRUE(r.unacknowledgedAlarm()) << "latched while it was masked";
}

// A communication error makes the register unavailable and drops its acknowledgement. It removes
// the register from summaries and sends one opAvailability message. Clearing the error re-adds the
// register to summaries and sends a second message, but leaves it without a value until a new one
// arrives.
TEST_F(registerState, communicationErrorMakesUnavailableAndClearingLeavesNoValue) {
    gregister& r = valued("BISTATE_REG A\n LEVEL ALARM\nEND\n");
    std::vector<std::string> calls;
    recordingSummary summary("s", calls);
    r.addSummary(summary);
    r.setState(gcondition::abnormal, gstateChange::ordinary);
    calls.clear();

    r.setCommError(true);
    EXPECT_FALSE(r.available());
    EXPECT_FALSE(r.acknowledged());
    EXPECT_EQ(calls, std::vector<std::string>{"s:remove"});
    EXPECT_EQ(observer.opcodes(), std::vector<uint8_t>{opAvailability});
    // Setting the same error again is no change, so no further message is sent.
    r.setCommError(true);
    EXPECT_EQ(observer.messages.size(), 1u) << "no change, no message";

    r.setCommError(false);
    EXPECT_TRUE(r.noValue()) << "no value until the next one";
    EXPECT_FALSE(r.available());
    EXPECT_EQ(calls, (std::vector<std::string>{"s:remove", "s:add"}));
    EXPECT_EQ(observer.opcodes(), (std::vector<uint8_t>{opAvailability, opAvailability}));
}

// With AUTO_MASK NO, communication errors are ignored: commError() stays false and the register
// stays available.
TEST_F(registerState, communicationErrorsReachOnlyARegisterThatFollowsCommunication) {
    gregister& r = valued("BISTATE_REG A\n AUTO_MASK NO\nEND\n");
    r.setCommError(true);
    EXPECT_FALSE(r.commError());
    EXPECT_TRUE(r.available());
}

// A test source whose expectsFreshValue answer is fixed at construction. It appends each
// availability notice to the caller's vector.
class freshValueSource final : public gregisterSource {
public:
    explicit freshValueSource(bool fresh, std::vector<bool>& notices) : fresh_(fresh), notices_(notices) {}
    bool expectsFreshValue() const override { return fresh_; }
    void registerAvailabilityChanged(bool available) override { notices_.push_back(available); }

private:
    bool fresh_;
    std::vector<bool>& notices_;
};

// Each iteration loads register A anew and toggles the internal mask. The register asks the source
// whether the value is stale: a fresh-expecting source leaves it without a value, and the other
// keeps it. Both are told of unavailability and then availability.
TEST_F(registerState, clearingAnInternalMaskAsksTheSourceWhetherTheValueIsStale) {
    for (bool fresh : {false, true}) {
        gregister& r = valued("DIGITAL_REG A\nEND\n");
        std::vector<bool> notices;
        r.supplement()->setSource(std::make_unique<freshValueSource>(fresh, notices));
        r.setInternalMask(true);
        r.setInternalMask(false);
        EXPECT_EQ(r.noValue(), fresh);
        EXPECT_EQ(notices, (std::vector<bool>{false, true}));
    }
}

// Masking removes the register from the summary once and unmasking adds it back once. Internal
// masks and communication errors in between add no summary calls.
TEST_F(registerState, errorWhileMaskedChangesNoSummary) {
    gregister& r = valued("BISTATE_REG A\nEND\n");
    std::vector<std::string> calls;
    recordingSummary summary("s", calls);
    r.addSummary(summary);
    r.setMasked(true, gflagChange::quiet);
    r.setInternalMask(true);
    r.setCommError(true);
    r.setInternalMask(false);
    r.setCommError(false);
    r.setMasked(false, gflagChange::quiet);
    EXPECT_EQ(calls, (std::vector<std::string>{"s:remove", "s:add"}));
}

// An announced loss of value sends opNoValue, tells the summary "s:0", turns the indicator off and
// removes the alarm from the totals. The quiet restore sends no message, yet the alarm returns
// unacknowledged.
TEST_F(registerState, noValueTellsRemoteComputersUnlessQuietAndRefreshesIndicatorsAndSummaries) {
    gregister& r = valued("BISTATE_REG A\n LEVEL ALARM\nEND\n");
    std::vector<std::string> calls;
    recordingSummary summary("s", calls);
    r.addSummary(summary);
    recordingIndicator indicator;
    r.addIndicator(indicator);
    r.setState(gcondition::abnormal, gstateChange::ordinary);
    calls.clear();

    r.setNoValue(true, gflagChange::announced);
    EXPECT_EQ(observer.opcodes(), std::vector<uint8_t>{opNoValue});
    EXPECT_EQ(calls, std::vector<std::string>{"s:0"});
    EXPECT_FALSE(indicator.shown.back());
    EXPECT_EQ(totals(), std::make_pair(0, 0));
    r.setNoValue(false, gflagChange::quiet);
    EXPECT_EQ(observer.messages.size(), 1u);
    EXPECT_TRUE(r.unacknowledgedAlarm());
}

// LOCAL YES keeps announced masking and value loss from producing any remote message.
TEST_F(registerState, localRegisterTellsNoRemoteComputer) {
    gregister& r = valued("BISTATE_REG A\n LOCAL YES\nEND\n");
    r.setMasked(true, gflagChange::announced);
    r.setNoValue(true, gflagChange::announced);
    EXPECT_TRUE(observer.messages.empty());
}

}  // namespace
}  // namespace korval
