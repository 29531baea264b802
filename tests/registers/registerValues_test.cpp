// Register values: the bistate setter with its polarity and response time (the
// pending changes and their timer), the analog limits, the digital alarm values
// and value texts, and the string alarm patterns.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/pendingChangeList.h"
#include "registers/registerMessages.h"
#include "registers/stringSupplement.h"
#include "registerFixture.h"

namespace korval {
namespace {

using namespace std::chrono_literals;
using test::recordingIndicator;
using test::registerFixture;
using registerValues = registerFixture;

// A bistate alarm with a response time of 2 s, on a clock the test moves.
class bistateResponseTime : public registerFixture {
protected:
    // Replaces the pending-change clock with one that returns the fixture's now, so deadlines are
    // measured against time the test sets. DELAY 2000 gives a 2 s response time. An immediate
    // false value leaves the register valued and normal before the log and messages are drained.
    bistateResponseTime() {
        station->pendingChanges().setClock([this] { return now; });
        r = &loaded("BISTATE_REG A\n LEVEL ALARM\n DELAY 2000\nEND\n", "A");
        bistate = r->getBistateSupplement();
        bistate->setValue(false, /*immediate*/ true);
        takeLog();
        observer.messages.clear();
    }
    // Moves now to start + t before offering a non-immediate value, so a change offered here gets
    // the deadline start + t + 2000ms.
    void at(std::chrono::milliseconds t, bool on) {
        now = start + t;
        bistate->setValue(on, false);
    }
    // Applies pending changes whose deadline is at or before start + t; the time is passed
    // directly rather than read through now.
    void applyAt(std::chrono::milliseconds t) { station->pendingChanges().applyDue(start + t); }

    // An arbitrary time point one hour after the clock's epoch; now begins equal to it.
    gpendingChangeList::clock::time_point start{std::chrono::hours(1)};
    gpendingChangeList::clock::time_point now = start;
    gregister* r = nullptr;
    gbistateSupplement* bistate = nullptr;
};

// The true offered at 0 ms would apply at 2000 ms. The false offered at 1500 ms cancels it, so
// neither later application changes anything.
TEST_F(bistateResponseTime, changeThatRevertsBeforeItsDeadlineNeverBecomesVisible) {
    at(0ms, true);
    EXPECT_EQ(r->condition(), gcondition::normal);
    at(1500ms, false);
    applyAt(2000ms);
    applyAt(3600ms);
    EXPECT_EQ(r->condition(), gcondition::normal);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_TRUE(observer.messages.empty());
}

// The second true at 1000 ms keeps the 2000 ms deadline rather than moving it to 3000 ms. At 1999
// ms it is not yet due; at 2000 ms it applies, logs and sends one opValue.
TEST_F(bistateResponseTime, changeThatHoldsAppliesAtItsDeadlineAndNotBefore) {
    at(0ms, true);
    at(1000ms, true);  // the same value again does not restart the deadline
    applyAt(1999ms);
    EXPECT_EQ(r->condition(), gcondition::normal);
    applyAt(2000ms);
    EXPECT_EQ(r->condition(), gcondition::abnormal);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Alarme A"});
    EXPECT_EQ(observer.opcodes(), std::vector<uint8_t>{opValue});
}

// false equals the current value, so no pending change is created and nothing happens even at 5000
// ms.
TEST_F(bistateResponseTime, valueThatIsNoTransitionDoesNotWait) {
    at(0ms, false);
    applyAt(5000ms);
    EXPECT_TRUE(observer.messages.empty());
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(bistateResponseTime, immediateValuesSkipTheResponseTime) {
    bistate->setValue(true, /*immediate*/ true);
    EXPECT_EQ(r->condition(), gcondition::abnormal);
}

// Uses the real clock: the change is applied by a job on the processing queue, which the loop runs
// every 10 ms for up to 500 tries. The checks then confirm at least the 40 ms delay passed and the
// value arrived.
TEST_F(registerValues, timerAppliesAPendingChangeThroughTheProcessingQueueAfterItsDeadline) {
    gregister& r = loaded("BISTATE_REG A\n DELAY 40\nEND\n", "A");
    const auto offered = std::chrono::steady_clock::now();
    r.getBistateSupplement()->setValue(true, false);
    for (int i = 0; i < 500 && observer.runJobs() == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_GE(std::chrono::steady_clock::now() - offered, 40ms);
    EXPECT_EQ(r.condition(), gcondition::abnormal);
    EXPECT_FALSE(r.noValue());
}

// A with 100000 ms and B with 1 ms are both left pending when the station is destroyed. The test
// makes no assertion and passes if destruction returns.
TEST_F(registerValues, stationGoesAwayWithChangesStillPending) {
    gregister& r = loaded("BISTATE_REG A\n DELAY 100000\nEND\nBISTATE_REG B\n DELAY 1\nEND\n", "A");
    r.getBistateSupplement()->setValue(true, false);
    station->registers().find(gstr("B"))->getBistateSupplement()->setValue(true, false);
    std::this_thread::sleep_for(30ms);
    station.reset();
}

// SET_POLARITY YES permits setPolarity. Once inverted, a true from the source gives the normal
// condition, while an immediate true is applied as given.
TEST_F(registerValues, invertedBistateInvertsItsSourceButNotAnImmediateValue) {
    gregister& r = loaded("BISTATE_REG A\n SET_POLARITY YES\nEND\n", "A");
    gbistateSupplement& bistate = *r.getBistateSupplement();
    bistate.setPolarity(true);
    EXPECT_TRUE(bistate.getPolarity());
    bistate.setValue(true, false);
    EXPECT_EQ(r.condition(), gcondition::normal);
    EXPECT_FALSE(r.noValue());
    bistate.setValue(true, true);
    EXPECT_EQ(r.condition(), gcondition::abnormal);
}

// false matches the initial normal condition, yet the first value is still processed as a
// transition and logs "A remis".
TEST_F(registerValues, firstBistateValueIsAlwaysProcessed) {
    gregister& r = loaded("BISTATE_REG A\n LEVEL STATUS\nEND\n", "A");
    takeLog();
    r.getBistateSupplement()->setValue(false, false);
    EXPECT_FALSE(r.noValue());
    EXPECT_EQ(takeLog(), std::vector<std::string>{"A remis"}) << "a first value is a transition, forced";
}

struct limitCase {
    double value;
    gcondition condition;
};

// The limits are inclusive: 20 and -10 are normal, while 20.000001 and -10.5 are abnormal.
// aboveLimit and belowLimit are strict, and the indicator follows the condition. The last stored
// value, 1e300, is kept as the value.
TEST_F(registerValues, analogValueEqualToALimitIsInsideAndJustBeyondIsOutside) {
    gregister& r = loaded("ANALOG_REG A\n LEVEL ALARM\n MINIMUM -10\n MAXIMUM 20\nEND\n", "A");
    ganalogSupplement& analog = *r.getAnalogSupplement();
    recordingIndicator indicator;
    r.addIndicator(indicator);
    using enum gcondition;
    for (limitCase c : {limitCase{20, normal}, {20.000001, abnormal}, {-10, normal}, {-10.5, abnormal}, {0, normal},
                        {1e300, abnormal}}) {
        analog.store(c.value);
        EXPECT_EQ(r.condition(), c.condition) << c.value;
        EXPECT_EQ(analog.aboveLimit(), c.value > 20) << c.value;
        EXPECT_EQ(analog.belowLimit(), c.value < -10) << c.value;
        EXPECT_EQ(indicator.shown.back(), c.condition == abnormal) << c.value;
    }
    EXPECT_DOUBLE_EQ(analog.value(), 1e300);
}

// Without declared limits the low limit is noLowLimit, so even -1.7e308 stays normal. Storing the
// same value twice sends only one opValue.
TEST_F(registerValues, analogWithoutLimitsNeverAlarmsAndRepeatedValuesSendNothing) {
    gregister& r = loaded("ANALOG_REG A\n LEVEL ALARM\nEND\n", "A");
    ganalogSupplement& analog = *r.getAnalogSupplement();
    EXPECT_EQ(analog.lowLimit(), ganalogSupplement::noLowLimit);
    analog.store(-1.7e308);
    analog.store(-1.7e308);
    EXPECT_EQ(r.condition(), gcondition::normal);
    EXPECT_EQ(observer.opcodes(), std::vector<uint8_t>{opValue});
}

// ALARM_VALUES 3 and 5 make those values abnormal. Storing 5 logs its value text before the alarm
// line, and storing 4 logs its text before the normal line. shownValue keeps 5 after 4 is stored
// because only alarm values are shown.
TEST_F(registerValues, digitalAlarmValuesSetTheConditionAndTheShownValue) {
    gregister& r = loaded("DIGITAL_REG D\n LEVEL ALARM\n ALARM_VALUES 3, 5\n"
                          " VALUE_LOG_STR 4, \"^1 en mode 4\"\n VALUE_LOG_STR 5, \"^1 arrêté\"\nEND\n",
                          "D");
    gdigitalSupplement& digital = *r.getDigitalSupplement();
    // Drains the log lines produced by loading.
    takeLog();
    digital.store(5);
    EXPECT_EQ(r.condition(), gcondition::abnormal);
    EXPECT_EQ(digital.shownValue(), 5);
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].first, geventKind::alarmOn);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"D arrêté", "Alarme D"}));
    digital.store(4);
    EXPECT_EQ(r.condition(), gcondition::normal);
    EXPECT_EQ(digital.value(), 4);
    EXPECT_EQ(digital.shownValue(), 5) << "only alarm values are shown";
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"D en mode 4", "Alarme D normale"}));
    observer.messages.clear();
    digital.store(4);
    EXPECT_TRUE(takeLog().empty()) << "the same value again changes nothing";
    EXPECT_TRUE(observer.messages.empty());
    r.setMasked(true, gflagChange::quiet);
    digital.store(5);
    EXPECT_TRUE(takeLog().empty()) << "a masked register logs no value text";
}

// A pattern must match the whole text, so "FAIL\r" and "xFAIL" are normal. "ERR#{2}" matches
// "ERR42" but not "ERR4". Storing the same text is dropped. After a quiet loss of value the same
// text is accepted again and sends the only opValue.
TEST_F(registerValues, stringIsAbnormalWhileAnAlarmPatternMatchesItsWholeText) {
    gregister& r = loaded("STRING_REG S\n LEVEL ALARM\n TRIGGER FAIL\n TRIGGER2 \"ERR#{2}\"\nEND\n", "S");
    gstringSupplement& text = *r.getStringSupplement();
    recordingIndicator indicator;
    r.addIndicator(indicator);
    struct stringCase {
        const char* text;
        gcondition condition;
    };
    using enum gcondition;
    for (stringCase c : {stringCase{"FAIL", abnormal}, {"FAIL\r", normal}, {"ERR42", abnormal}, {"ERR4", normal},
                         {"xFAIL", normal}, {"", normal}}) {
        text.store(gstr(c.text));
        EXPECT_EQ(r.condition(), c.condition) << c.text;
        EXPECT_EQ(text.value(), gstr(c.text));
        EXPECT_EQ(indicator.shown.back(), c.condition == abnormal) << c.text;
    }
    observer.messages.clear();
    text.store(gstr(""));
    EXPECT_TRUE(observer.messages.empty()) << "the same text is dropped";
    r.setNoValue(true, gflagChange::quiet);
    text.store(gstr(""));
    EXPECT_FALSE(r.noValue()) << "after a missing value the same text counts again";
    EXPECT_EQ(observer.opcodes(), std::vector<uint8_t>{opValue});
}

// "#+" matches all five characters of "12345", making the register abnormal.
TEST_F(registerValues, greedyStringPatternMatchesAWholeTextOfAnyLength) {
    gregister& r = loaded("STRING_REG S\n TRIGGER \"#+\"\nEND\n", "S");
    r.getStringSupplement()->store(gstr("12345"));
    EXPECT_EQ(r.condition(), gcondition::abnormal);
}

}  // namespace
}  // namespace korval
