// Tests of gthreadSynchCounter: the values returned, the refused decrement, and the
// zero event that lets a thread wait for the count to drop to zero.
#include "foundation/gthreadSynchCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "thrownText.h"

namespace korval {
namespace {

using namespace std::chrono_literals;

// A fresh counter is zero and its zero event is already set, so a thread waiting for zero does not
// block.
TEST(gthreadSynchCounter, startsAtZeroWithItsEventSignalled) {
    gthreadSynchCounter counter;
    EXPECT_EQ(counter.get(), 0);
    EXPECT_TRUE(counter.zeroEvent().isSet());
}

// The postfix operators return the count from before the change. The event clears when the count
// leaves zero and is set again when it comes back.
TEST(gthreadSynchCounter, incrementAndDecrementReturnTheCountBeforeTheChange) {
    gthreadSynchCounter counter;
    EXPECT_EQ(counter++, 0);
    EXPECT_FALSE(counter.zeroEvent().isSet());
    EXPECT_EQ(counter++, 1);
    EXPECT_EQ(counter--, 2);
    EXPECT_EQ(counter--, 1);
    EXPECT_EQ(counter.get(), 0);
    EXPECT_TRUE(counter.zeroEvent().isSet());
}

// A decrement at zero throws its text and changes neither the count nor the event.
TEST(gthreadSynchCounter, refusesADecrementAtZeroAndStaysAtZero) {
    gthreadSynchCounter counter;
    EXPECT_EQ(test::thrownText([&] { counter--; }), "counter is zero in gthreadSynchCounter::operator --(int)");
    EXPECT_EQ(counter.get(), 0);
    EXPECT_TRUE(counter.zeroEvent().isSet());
    // This increment would block if the throw had left the counter's mutex held.
    EXPECT_EQ(counter++, 0);  // the mutex was released by the throw
}

// set signals the event only when given zero; any other value clears it.
TEST(gthreadSynchCounter, setSignalsTheEventOnlyForZero) {
    gthreadSynchCounter counter;
    counter.set(1);
    EXPECT_FALSE(counter.zeroEvent().isSet());
    counter.set(0);
    EXPECT_TRUE(counter.zeroEvent().isSet());
    counter.set(5);
    EXPECT_EQ(counter.get(), 5);
    EXPECT_FALSE(counter.zeroEvent().isSet());
}

// The waiter blocks on the zero event, bounded at 10 s so a failure cannot hang the run. After the
// first decrement the count is 1, so the waiter must still be asleep 20 ms later. The second
// decrement reaches zero and wakes it.
TEST(gthreadSynchCounter, aThreadWaitingForZeroWakesWhenTheLastHolderDecrements) {
    gthreadSynchCounter counter;
    counter.set(2);
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = counter.zeroEvent().waitFor(10s); });
    counter--;
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(woke);
    counter--;
    waiter.join();
    EXPECT_TRUE(woke);
}

// Four threads each increment 5000 times and then decrement 5000 times. A thread only decrements
// after its own increments, so the count is at least 1 at every decrement and none throws. The
// count ends at exactly zero.
TEST(gthreadSynchCounter, countsExactlyUnderConcurrentChanges) {
    gthreadSynchCounter counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) counter++;
            for (int i = 0; i < 5000; ++i) counter--;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter.get(), 0);
    EXPECT_TRUE(counter.zeroEvent().isSet());
}

}  // namespace
}  // namespace korval
