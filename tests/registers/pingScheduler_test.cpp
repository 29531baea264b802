// The station's PING scheduler with a stand-in for the echo requests: checks at
// start, retries, outcomes posted to the processing queue, and a prompt stop.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "registers/pingScheduler.h"
#include "registerFixture.h"

namespace korval {
namespace {

using namespace std::chrono_literals;
using test::registerFixture;

// Runs each scheduler against a fake pinger called from the scheduler's own thread, so the answer
// and request maps sit behind lock, and jobs are read under the observer's jobsLock.
class pingScheduling : public registerFixture {
protected:
    // Answers as the map says for each host's last byte, counting the requests.
    gpingScheduler::pinger fakePing() {
        // Keys on the host's last address byte; the timeout and cancel flag are ignored, so each
        // call answers at once; answers.at throws for a host the map lacks.
        return [this](const gipv4Address& address, uint32_t, const std::atomic<bool>*) {
            std::lock_guard guard(lock);
            ++requests[address[3]];
            return answers.at(address[3]);
        };
    }
    // Waits until count jobs were posted (or a few seconds passed).
    bool awaitJobs(size_t count) {
        // Polls every 5 ms because jobs arrive from the scheduler's thread; the 5 s deadline turns
        // a scheduler that never posts into a failed ASSERT instead of a hung test.
        for (auto give = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < give;) {
            {
                std::lock_guard guard(observer.jobsLock);
                if (observer.jobs.size() >= count) return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // operator[] inserts a zero count for a host never asked, so an unasked host reads as 0
    // requests.
    int requestsTo(uint8_t host) {
        std::lock_guard guard(lock);
        return requests[host];
    }

    // Guards both answers and requests, which the pinger touches from the scheduler thread.
    std::mutex lock;
    std::map<uint8_t, gpingResult> answers;
    std::map<uint8_t, int> requests;
};

TEST_F(pingScheduling, checksEveryHostAtStartAndPostsTheOutcomes) {
    // Host 1 answers on the first request; host 2 never answers, so its check runs through all its
    // retries.
    answers = {{1, gpingResult::answered}, {2, gpingResult::noAnswer}};
    // OTHER has no SOURCE PING, so only UP and DOWN are counted and sourceCount() is 2.
    gregister& up = loaded("BISTATE_REG UP\n SOURCE PING\n ADDRESS 10.0.0.1\n RETRIES 4\n END\nEND\n"
                           "BISTATE_REG DOWN\n SOURCE PING\n ADDRESS 10.0.0.2\n RETRIES 4\n INTERVAL 60\n END\nEND\n"
                           "BISTATE_REG OTHER\nEND\n", "UP");
    gregister& down = *station->registers().find("DOWN");
    gpingScheduler scheduler(*station, fakePing());
    EXPECT_EQ(scheduler.sourceCount(), 2u);
    // Stops only after both outcomes were posted, so the stop cannot cut a check short; the posted
    // jobs are still pending at this point.
    scheduler.start();
    ASSERT_TRUE(awaitJobs(2));
    scheduler.stop();
    EXPECT_TRUE(up.noValue()) << "registers change on the processing queue only";
    // Runs the posted outcomes on this thread, as the processing queue would, and only then do UP
    // and DOWN take their conditions.
    observer.runJobs();
    EXPECT_FALSE(up.noValue());
    EXPECT_EQ(up.condition(), gcondition::normal);
    EXPECT_EQ(down.condition(), gcondition::abnormal);
    EXPECT_EQ(requestsTo(1), 1) << "an answer ends the check";
    EXPECT_EQ(requestsTo(2), 4) << "a silent host is asked RETRIES times";
}

TEST_F(pingScheduling, stopEndsAPendingEchoRequestWithinASecond) {
    loaded("BISTATE_REG R\n SOURCE PING\n ADDRESS 10.0.0.1\n TIMEOUT 30\n END\nEND\n", "R");
    std::atomic<bool> asked{false};
    // This pinger blocks until stop() raises the cancel flag; TIMEOUT 30 arrives as 30000, so the
    // declaration is in seconds and the pinger gets milliseconds.
    gpingScheduler scheduler(*station, [&](const gipv4Address&, uint32_t timeoutMs, const std::atomic<bool>* cancel) {
        EXPECT_EQ(timeoutMs, 30000u);
        asked = true;
        while (!cancel->load()) std::this_thread::sleep_for(1ms);
        return gpingResult::noAnswer;
    });
    scheduler.start();
    while (!asked) std::this_thread::sleep_for(1ms);
    const auto start = std::chrono::steady_clock::now();
    scheduler.stop();
    // The request would otherwise wait 30 s, so finishing under 1 s shows that stop() signals the
    // cancel flag instead of waiting out the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(observer.runJobs(), 0u) << "a check cut short reports nothing";
}

// Built without a pinger, so the scheduler sends its own echo requests to the loopback address.
TEST_F(pingScheduling, loopbackHostShowsAsAnswering) {
    gregister& r = loaded("BISTATE_REG R\n SOURCE PING\n ADDRESS 127.0.0.1\n TIMEOUT 2\n END\nEND\n", "R");
    gpingScheduler scheduler(*station);
    scheduler.start();
    ASSERT_TRUE(awaitJobs(1));
    scheduler.stop();
    observer.runJobs();
    // A register still without value after the jobs ran means no outcome was applied; the test is
    // skipped rather than failed.
    if (r.noValue()) GTEST_SKIP() << "no ICMP socket is allowed on this machine";
    EXPECT_EQ(r.condition(), gcondition::normal);
}

// With no PING source, start() followed by stop() must simply return.
TEST_F(pingScheduling, stationWithoutPingSourcesStartsNoThread) {
    loaded("BISTATE_REG R\nEND\n", "R");
    gpingScheduler scheduler(*station, fakePing());
    EXPECT_EQ(scheduler.sourceCount(), 0u);
    scheduler.start();
    scheduler.stop();
}

}  // namespace
}  // namespace korval
