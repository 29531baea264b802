// The processor time the processing queue spends decoding replies and messages,
// per port and per driver: the decoding thread's CPU time, not the time it waits.
#include <gtest/gtest.h>

#include <time.h>

#include "drivers/pollingEngine.h"
#include "engineFixture.h"

namespace korval {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Reads the calling thread's own CPU clock, which does not advance while the thread sleeps or
// waits, and joins its seconds and nanoseconds into one duration.
nanoseconds threadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

// Each timed decoding lasts 3 ms, spun or slept; the assertions multiply it by the number of
// decodings, so 4 decodings make 12,000,000 ns.
constexpr milliseconds busyFor{3};

// A field whose decoding keeps its thread busy for busyFor, or sleeps as long.
class timedField final : public gresponseField {
public:
    enum class work { busy, asleep };
    explicit timedField(work how) : how_(how) {}
    // A busy decoding spins until the thread's CPU clock has advanced by busyFor, so it burns that
    // much CPU even if the thread is preempted. A sleeping one spends the same wall time using
    // almost no CPU. Either way the decoding is recorded last, so a test waiting on decoded sees
    // it only after its time is spent.
    void decode(const uint8_t*, size_t) override {
        if (how_ == work::asleep) {
            std::this_thread::sleep_for(busyFor);
        } else {
            for (nanoseconds start = threadCpu(); threadCpu() - start < busyFor;) {
            }
        }
        decoded.add(true);
    }
    // Only decodings are counted; inactivity and failures are ignored.
    void setInactive(bool) override {}
    void fail(bool) override {}
    test::watched<bool> decoded;

private:
    work how_;
};

class decodingTimeTest : public test::engineFixture {
protected:
    // The field is owned by timed, so it lives as long as the fixture, and it is bound on LINE to
    // the VALUE response of the named driver.
    timedField& bindTimed(const char* driverName, timedField::work how) {
        timed.push_back(std::make_unique<timedField>(how));
        port().bindField(response("VALUE", driverName), *timed.back());
        return *timed.back();
    }
    std::vector<std::unique_ptr<timedField>> timed;
};

TEST_F(decodingTimeTest, eachDriverCountsTheCpuTimeOfItsDecodingAndThePortTheirSum) {
    // RTU and PSU are polled in turn on LINE. SPARE is defined but never polled, so no decoding
    // time can be charged to it.
    load("PORT LINE\n  DEVICE_PATH @LINE@\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n    POLL PSU, STATUS\n"
         "  END\nEND\n"
         "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\nEND\n"
         "DRIVER PSU\n  COMMAND STATUS, \"P\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\nEND\n"
         "DRIVER SPARE\n  COMMAND STATUS, \"X\\r\"\nEND\n"
         "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 1\nEND\n");
    timedField& busy = bindTimed("RTU", timedField::work::busy);
    timedField& asleep = bindTimed("PSU", timedField::work::asleep);
    // Four answers each, then silence, so that few busy decodings queue up.
    answer([](const std::string&, size_t number) { return number < 8 ? "V1\r" : ""; });
    startEngine();
    ASSERT_TRUE(busy.decoded.waitForCount(4));
    ASSERT_TRUE(asleep.decoded.waitForCount(4));
    // Stopping and then draining lets every decoding already queued run before the times are read,
    // so none is left unmeasured.
    engine->stop();
    drainQueue();

    // The counts are read after the drain rather than assumed to be four, because waitForCount
    // only guarantees at least four.
    auto busyCount = static_cast<int64_t>(busy.decoded.snapshot().size());
    auto asleepCount = static_cast<int64_t>(asleep.decoded.snapshot().size());
    int64_t rtu = engine->decodingTimeOf(driver("RTU"));
    int64_t psu = engine->decodingTimeOf(driver("PSU"));
    EXPECT_GE(rtu, busyCount * nanoseconds(busyFor).count());
    // Sleeping decodings must show under half their wall time, e.g. 4 × 3,000,000 / 2 = 6,000,000
    // ns, which shows that waiting is not counted.
    EXPECT_LT(psu, asleepCount * nanoseconds(busyFor).count() / 2);
    // The port's time is exactly the sum over its drivers, with nothing added for the port itself.
    EXPECT_EQ(engine->decodingTimeOf(port()), rtu + psu);
    EXPECT_EQ(engine->decodingTimeOf(driver("SPARE")), 0);
}

TEST_F(decodingTimeTest, aListeningPortCountsTheCpuTimeOfDecodingItsMessages) {
    // WAIT_FOR_DATA makes LINE listen for the unsolicited ALARM message instead of polling for a
    // reply.
    load("PORT LINE\n  DEVICE_PATH @LINE@\n  WAIT_FOR_DATA YES\n  POLLING_SEQUENCE\n    POLL RTU, ALARM\n  END\nEND\n"
         "DRIVER RTU\n  MESSAGE ALARM, ALARM_MASK\nEND\n"
         "MASK ALARM_MASK\n  PATTERN A#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 16\n  TIMEOUT 0.05\nEND\n");
    timed.push_back(std::make_unique<timedField>(timedField::work::busy));
    port().bindField(response("ALARM"), *timed.back());
    startEngine();
    // The bytes are written from the terminal's other end directly; no responder is set up in this
    // test.
    line.send("A5\r");
    ASSERT_TRUE(timed.back()->decoded.waitForCount(1));
    drainQueue();
    EXPECT_GE(engine->decodingTimeOf(port()), nanoseconds(busyFor).count());
    // RTU is the only driver on the port, so its time must equal the port's time.
    EXPECT_EQ(engine->decodingTimeOf(driver()), engine->decodingTimeOf(port()));
}

}  // namespace
}  // namespace korval
