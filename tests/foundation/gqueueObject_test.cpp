// Tests of gqueueObject: head and tail order, the not-empty event, and queueing twice.
#include "foundation/gqueueObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "thrownText.h"

namespace korval {
namespace {

using namespace std::chrono_literals;

// A bare queue object, so the tests exercise only the queue links.
struct Job : gqueueObject {};

// A second queue call throws whichever queue it names. The object stays in the first queue and the
// second stays empty.
TEST(gqueueObject, queueingTwiceThrowsEvenIntoAnotherQueue) {
    gqueue first, second;
    Job job;
    job.queue(first);
    EXPECT_EQ(test::thrownText([&] { job.queue(first); }), "object already queued in gqueueObject::queue()");
    EXPECT_EQ(test::thrownText([&] { job.queue(second); }), "object already queued in gqueueObject::queue()");
    EXPECT_EQ(job.queuedIn(), &first);
    EXPECT_TRUE(second.isEmpty());
}

// queue inserts at the head. older() steps toward the tail and newer() toward the head, and the
// oldest object has no older neighbour.
TEST(gqueueObject, newObjectsGoInAtTheHeadAndTheTailIsTheOldest) {
    gqueue q;
    Job a, b, c;
    a.queue(q);
    EXPECT_EQ(q.head(), &a);
    EXPECT_EQ(q.tail(), &a);
    b.queue(q);
    c.queue(q);
    EXPECT_EQ(q.head(), &c);
    EXPECT_EQ(q.tail(), &a);
    EXPECT_EQ(c.older(), &b);
    EXPECT_EQ(b.older(), &a);
    EXPECT_EQ(a.newer(), &b);
    EXPECT_EQ(a.older(), nullptr);
}

// Removing the middle object joins its neighbours directly. Removing the tail makes the next one
// the tail. remove on an unqueued object does nothing, and a removed object can be queued again.
TEST(gqueueObject, removingFromAnyPlaceRelinksTheNeighbours) {
    gqueue q;
    Job a, b, c;
    a.queue(q);
    b.queue(q);
    c.queue(q);
    b.remove();
    EXPECT_EQ(c.older(), &a);
    EXPECT_EQ(a.newer(), &c);
    EXPECT_EQ(b.queuedIn(), nullptr);
    a.remove();
    EXPECT_EQ(q.tail(), &c);
    c.remove();
    EXPECT_TRUE(q.isEmpty());
    c.remove();  // not queued: nothing to do
    b.queue(q);  // a removed object may be queued again
    EXPECT_EQ(q.head(), &b);
}

// The event stays set while any object is queued and clears only when the last one leaves.
TEST(gqueueObject, theEventIsSignalledExactlyWhileTheQueueHoldsSomething) {
    gqueue q;
    Job a, b;
    EXPECT_FALSE(q.notEmpty().isSet());
    a.queue(q);
    EXPECT_TRUE(q.notEmpty().isSet());
    b.queue(q);
    a.remove();
    EXPECT_TRUE(q.notEmpty().isSet());
    b.remove();
    EXPECT_FALSE(q.notEmpty().isSet());
}

// The inner object's destructor unlinks it, so kept is again head with no newer neighbour.
TEST(gqueueObject, destroyingAQueuedObjectTakesItOutOfItsQueue) {
    gqueue q;
    Job kept;
    kept.queue(q);
    {
        Job passing;
        passing.queue(q);
    }
    EXPECT_EQ(q.head(), &kept);
    EXPECT_EQ(kept.newer(), nullptr);
}

// The consumer waits up to 10 seconds, and the 20 ms sleep lets it start waiting before the queue
// call. woke is true only if queueing set the event within that time.
TEST(gqueueObject, aConsumerSleepingOnTheEventWakesWhenSomethingIsQueued) {
    gqueue q;
    Job job;
    bool woke = false;
    std::thread consumer([&] { woke = q.notEmpty().waitFor(10s); });
    std::this_thread::sleep_for(20ms);
    job.queue(q);
    consumer.join();
    EXPECT_TRUE(woke);
}

}  // namespace
}  // namespace korval
