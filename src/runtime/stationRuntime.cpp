// gstationRuntime: starting and stopping the pieces of a running station in order.
#include "runtime/stationRuntime.h"

#include "registers/pendingChangeList.h"
#include "station/station.h"

namespace korval {

gstationRuntime::gstationRuntime(gstation& station, gruntimeServices services)
    : station_(station),
      services_(std::move(services)),
      engine_(station, {services_.events, queue_, services_.playSound}),
      pings_(station),
      operations_({station_, queue_, engine_, services_.security}) {
    station_.setRegisterObserver(*this);
}

gstationRuntime::~gstationRuntime() {
    stop();
    station_.clearRegisterObserver();
}

void gstationRuntime::start() {
    engine_.start();
    pings_.start();
}

void gstationRuntime::stop() {
    engine_.stop();
    pings_.stop();
    station_.pendingChanges().clear();
    queue_.close();
}

void gstationRuntime::newAlarm(gregister& raised) {
    if (services_.playSound) services_.playSound(gsoundEvent::alarm);
    if (services_.watcher) services_.watcher->newAlarm(raised);
}

void gstationRuntime::alarmCountsPassed(const galarmCounts& now) {
    if (services_.watcher) services_.watcher->alarmCountsPassed(now);
}

void gstationRuntime::post(std::function<void()> job) { queue_.postJob(std::move(job)); }

}  // namespace korval
