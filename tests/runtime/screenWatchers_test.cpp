// The watchers of a screen hear of its indicators' changes on the processing
// queue, where registers change, while the thread that shows the screen reads the
// indicators; a watcher removed hears nothing more.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "station/screen.h"
#include "station/screenIndicators.h"
#include "support/stationFixture.h"

namespace korval {
namespace {

// MAIN holds one bistate indicator showing DOOR, which has an alarm level, so the test expects
// turning DOOR on to make the indicator blink as well.
const char* stationText =
    "BISTATE_REG DOOR\n  LEVEL ALARM\nEND\n"
    "SCREEN MAIN\n  BOUNDS 0, 0, 99, 99\n"
    "  BISTATE_IND ELLIPSE\n    REGISTER DOOR\n    BOUNDS 10, 10, 20, 20\n  END\n"
    "END\n";

class countingWatcher final : public gscreenWatcher {
public:
    // This is called from the processing queue while the test thread reads count, so both take the
    // mutex.
    void indicatorChanged(const gindicator& indicator) override {
        std::lock_guard lock(mutex);
        told.push_back(&indicator);
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return told.size();
    }
    std::mutex mutex;
    std::vector<const gindicator*> told;
};

class screenWatchers : public test::stationFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(load(stationText).code, gloadCode::ok);
        runtime = std::make_unique<gstationRuntime>(*station, gruntimeServices{events});
    }
    void TearDown() override { runtime.reset(); }
    void setDoor(bool on) {
        gregister& door = *station->registers().find(gstr("DOOR"));
        // Sets DOOR on the processing queue, where indicator changes are reported to watchers, and
        // waits until done so the test can count straight afterwards.
        runtime->queue().postJob([&door, on] { door.getBistateSupplement()->setValue(on, true); }, gjobWait::untilDone);
    }
    std::unique_ptr<gstationRuntime> runtime;
};

TEST_F(screenWatchers, aWatcherHearsEachChangeOfTheScreensIndicatorsUntilRemoved) {
    gscreen& screen = *station->screens().find(gstr("MAIN"));
    const auto& indicator = static_cast<const gindicator&>(*screen.indicators().front());
    countingWatcher watcher;
    screen.addWatcher(watcher);
    std::atomic<bool> reading{true};
    // A second thread reads the indicator in a loop, as a showing thread would, at the same time
    // as the changes made on the queue.
    std::thread shower([&] {
        while (reading) (void)(indicator.isBlinking() || indicator.alarmShown());
    });
    setDoor(true);
    EXPECT_TRUE(indicator.isBlinking()) << "an alarm register's indicator blinks while unacknowledged";
    const size_t heard = watcher.count();
    EXPECT_GE(heard, 2u) << "the value and the blinking";
    setDoor(false);
    EXPECT_GT(watcher.count(), heard);
    screen.removeWatcher(watcher);
    // This count is taken after removal, so any later notification would raise it.
    const size_t beforeRemoval = watcher.count();
    setDoor(true);
    EXPECT_EQ(watcher.count(), beforeRemoval);
    reading = false;
    shower.join();
    // Each notification passes the changed indicator, and the first one must be the screen's only
    // indicator.
    EXPECT_EQ(watcher.told.front(), &indicator);
}

}  // namespace
}  // namespace korval
