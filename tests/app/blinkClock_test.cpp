// The blink clock: one phase for every view, inverted on each tick, and the
// speaker beep's plan, timed by the blink interval.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/blinkClock.h"
#include "app/speakerBeep.h"

namespace korval {
namespace {

TEST(speakerBeep, theBeepIsThreeTwoOrOneTonesByTheBlinkInterval) {
    struct beepCase {
        int interval;
        gbeepPlan plan;
    };
    // Each plan is {tones, tone length in ms}. With these numbers, three tones last interval / 5
    // (1000 gives 200), two last interval / 3 (400 gives 133), and one lasts the whole interval
    // (250 gives 250).
    for (const beepCase& c : {beepCase{1000, {3, 200}}, beepCase{500, {3, 100}}, beepCase{400, {2, 133}},
                              beepCase{300, {2, 100}}, beepCase{250, {1, 250}}}) {
        EXPECT_EQ(speakerBeepPlan(c.interval), c.plan) << c.interval << " ms";
    }
}

TEST(blinkClock, eachTickInvertsThePhaseAndTellsTheViews) {
    CBlinkClock clock(1000);
    QSignalSpy ticks(&clock, &CBlinkClock::ticked);
    // The clock starts in the on phase, and each tick both inverts the phase and emits ticked.
    EXPECT_EQ(clock.phase(), gblinkPhase::on);
    clock.tick();
    EXPECT_EQ(clock.phase(), gblinkPhase::off);
    clock.tick();
    EXPECT_EQ(clock.phase(), gblinkPhase::on);
    EXPECT_EQ(ticks.count(), 2);
}

TEST(blinkClock, theTimerTicksAtTheBlinkInterval) {
    // A 20 ms interval lets the real timer tick well within the wait.
    CBlinkClock clock(20);
    QSignalSpy ticks(&clock, &CBlinkClock::ticked);
    EXPECT_TRUE(ticks.wait(2000));
    EXPECT_EQ(clock.interval(), 20);
}

TEST(blinkClock, theTimerSleepsOnceNothingBlinksUntilSomethingMayBlinkAgain) {
    CBlinkClock clock(1000);
    clock.tick();
    EXPECT_TRUE(clock.isRunning()) << "the phase is brought back on first";
    // A tick that brings the phase back on, with no view noting a blink, stops the timer. A tick
    // that turns the phase off keeps it running.
    clock.tick();
    EXPECT_FALSE(clock.isRunning());
    EXPECT_EQ(clock.phase(), gblinkPhase::on);

    clock.wake();
    EXPECT_TRUE(clock.isRunning());
    // Connecting ticked to noteBlinking acts like a view that blinks on every tick, so the timer
    // keeps running through a full cycle.
    QObject::connect(&clock, &CBlinkClock::ticked, &clock, &CBlinkClock::noteBlinking);
    clock.tick();
    clock.tick();
    EXPECT_TRUE(clock.isRunning()) << "a view blinked";
    EXPECT_EQ(clock.phase(), gblinkPhase::on);
}

TEST(blinkClock, aBeepAskedWakesTheClock) {
    CBlinkClock clock(1000);
    clock.tick();
    clock.tick();
    ASSERT_FALSE(clock.isRunning());
    // Asking for an alarm beep restarts a clock that had stopped.
    clock.requestAlarmBeep();
    EXPECT_TRUE(clock.isRunning());
}

}  // namespace
}  // namespace korval
