// gstationRuntime: a loaded station at work: the processing queue where register
// state changes, the polling engine with its port threads, and the checks of the
// PING sources; it is the station's register observer while it lives, so that the
// registers' jobs run on its queue and their alarms reach whoever shows them.
//
// Threads: construct, start, stop and destroy from the thread that owns the station
// (the user-interface thread, or the service's main thread). The station must stay
// loaded until the runtime is destroyed.
#pragma once

#include <functional>

#include "drivers/pollingEngine.h"
#include "drivers/processingQueue.h"
#include "log/soundEvents.h"
#include "registers/pingScheduler.h"
#include "registers/registerObserver.h"
#include "runtime/operatorOperations.h"

namespace korval {

class gstation;
class geventSink;
class gsecurity;

// What the runtime tells the one who shows the station (the main window, the
// service's console); every call comes from a worker thread.
class gstationWatcher {
public:
    virtual ~gstationWatcher() = default;
    // An alarm register went abnormal (after its alarm sound was asked for).
    virtual void newAlarm(gregister& raised) { (void)raised; }
    // The alarm totals passed between 0 and non-zero.
    virtual void alarmCountsPassed(const galarmCounts& now) { (void)now; }
};

struct gruntimeServices {
    geventSink& events;
    // The station's sounds (alarm, line faults); null plays nothing.
    std::function<void(gsoundEvent)> playSound = nullptr;
    gstationWatcher* watcher = nullptr;  // not owned; null tells nobody
    // Who may do what; null: users may do nothing, station programs everything.
    gsecurity* security = nullptr;
};

class gstationRuntime final : private gregisterObserver {
public:
    gstationRuntime(gstation& station, gruntimeServices services);
    ~gstationRuntime() override;  // stops
    gstationRuntime(const gstationRuntime&) = delete;
    gstationRuntime& operator=(const gstationRuntime&) = delete;

    void start();
    // Joins the port threads and the PING checks, then closes the queue: jobs still
    // waiting are dropped. Stopping twice does nothing more.
    void stop();

    gpollingEngine& engine() { return engine_; }
    gprocessingQueue& queue() { return queue_; }
    // Every operator action on the station.
    goperatorOperations& operations() { return operations_; }

private:
    void newAlarm(gregister& raised) override;
    void alarmCountsPassed(const galarmCounts& now) override;
    void post(std::function<void()> job) override;

    gstation& station_;
    gruntimeServices services_;
    gprocessingQueue queue_;  // before the engine and the PING checks, which post to it
    gpollingEngine engine_;
    gpingScheduler pings_;
    goperatorOperations operations_;
};

}  // namespace korval
