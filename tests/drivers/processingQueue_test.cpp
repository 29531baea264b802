// The processing queue: jobs run in posting order on the queue's own thread, a
// poster may wait for its job, batched jobs run without anything else posted, and
// a closed queue destroys jobs unrun.
#include "drivers/processingQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace korval {
namespace {

// Counts its runs and its destruction.
class countedJob final : public gjob {
public:
    countedJob(int& runs, int& destroyed) : runs_(runs), destroyed_(destroyed) {}
    ~countedJob() override { ++destroyed_; }
    void run() override { ++runs_; }

private:
    int& runs_;
    int& destroyed_;
};

TEST(processingQueue, runsJobsInPostingOrderOnItsOwnThread) {
    gprocessingQueue queue;
    std::vector<int> order;
    std::thread::id ranOn;
    for (int i = 0; i < 100; ++i) queue.postJob([&order, i] { order.push_back(i); });
    queue.postJob([&] { ranOn = std::this_thread::get_id(); }, gjobWait::untilDone);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// Whether the queue sleeps (nothing ran yet) or lingers (a job just ran), a batched
// job runs with no further post, and mixed posts keep their posting order.
TEST(processingQueue, batchedJobsRunUnpromptedAndInPostingOrder) {
    // Declared before the queue, whose thread may still be setting them as a wait ends.
    gevent ran[3], last;
    std::vector<int> order;
    gprocessingQueue queue;
    for (gevent& event : ran) {
        queue.postBatched(std::make_unique<gfunctionJob>([&event] { event.set(); }));
        ASSERT_TRUE(event.waitFor(std::chrono::seconds(5))) << "event " << &event - ran;
    }
    for (int i = 0; i < 20; ++i) {
        if (i % 3 == 0) {
            queue.postJob([&order, i] { order.push_back(i); });
        } else {
            queue.postBatched(std::make_unique<gfunctionJob>([&order, i] { order.push_back(i); }));
        }
    }
    queue.postBatched(std::make_unique<gfunctionJob>([&] { last.set(); }));
    ASSERT_TRUE(last.waitFor(std::chrono::seconds(5)));
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

TEST(processingQueue, aJobThatWaitsForAnotherFromTheQueueThreadRunsItAtOnce) {
    gprocessingQueue queue;
    std::vector<int> order;
    queue.postJob(
        [&] {
            queue.postJob([&] { order.push_back(1); }, gjobWait::untilDone);
            order.push_back(2);
        },
        gjobWait::untilDone);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(processingQueue, aClosedQueueDestroysJobsUnrunAndReleasesTheirWaiters) {
    gprocessingQueue queue;
    queue.close();
    int runs = 0, destroyed = 0;
    EXPECT_FALSE(queue.postJob(std::make_unique<countedJob>(runs, destroyed), gjobWait::untilDone));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(processingQueue, closingDropsWaitingJobsAfterTheRunningOneFinishes) {
    gprocessingQueue queue;
    gevent started, release;
    int runs = 0, destroyed = 0;
    queue.postJob([&] {
        started.set();
        release.wait();
    });
    ASSERT_TRUE(started.waitFor(std::chrono::seconds(5)));
    queue.postJob(std::make_unique<countedJob>(runs, destroyed));
    std::thread closer([&] { queue.close(); });
    while (queue.postJob([] {})) std::this_thread::yield();
    release.set();
    closer.join();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace korval
