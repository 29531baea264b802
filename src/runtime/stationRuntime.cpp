// gstationRuntime: starting and stopping the pieces of a running station in order.
#include "runtime/stationRuntime.h"

#include "registers/pendingChangeList.h"
#include "scl/program.h"
#include "scl/sclTriggeredTasks.h"
#include "station/station.h"

namespace korval {

// Members are built in declaration order, so queue_ exists before the engine, the PING checks and
// the operations are handed it. operatorConsole_ is made only when no console was given, and
// programConsole_ then binds to it. The engine's callback routes a listening port's
// MESSAGE_CONTROL program to startMessageProgram.
gstationRuntime::gstationRuntime(gstation& station, gruntimeServices services)
    : station_(station),
      services_(std::move(services)),
      engine_(station, {services_.events, queue_, services_.playSound,
                        [this](gprogram& program, const gstr& driver, const gstr& message, const std::string& data) {
                            startMessageProgram(program, driver, message, data);
                        }}),
      pings_(station),
      operations_({station_, queue_, engine_, services_.security,
                   [this](const gprogram& program) { return startProgram(program); }}),
      schedules_(station, [this](const gprogram& program) { startProgram(program); }),
      operatorConsole_(services_.programConsole
                           ? nullptr
                           : std::make_unique<sclOperatorConsole>(station.services().operatorInterface)),
      programConsole_(services_.programConsole ? *services_.programConsole : *operatorConsole_),
      processors_(station, programConsole_) {
    // From here on the registers' jobs, alarms and state changes come back through post, newAlarm
    // and stateChanged below.
    station_.setRegisterObserver(*this);
    station_.setRunningStation(this);
}

gstationRuntime::~gstationRuntime() {
    // Threads and queued jobs end before the station forgets this runtime, so none of them can
    // reach a cleared observer.
    stop();
    station_.setRunningStation(nullptr);
    station_.clearRegisterObserver();
}

void gstationRuntime::start() {
    // Must come before any program is started below, since program starts are refused once
    // programs are being stopped.
    sclThreadTasks::allowStarts();
    engine_.start();
    pings_.start();
    station_.programs().forEach([this](gprogram& program) {
        // Only defined programs declared EXEC_AT_STARTUP start here; the others wait for triggers,
        // messages or the scheduler.
        if (program.isDefined() && program.execAtStartup()) startProgram(program);
    });
    // The clock starts last, after the startup programs have been launched.
    schedules_.start();
}

bool gstationRuntime::startProgram(const gprogram& program) {
    return sclThreadTask::start(program, {}, programConsole_);
}

// The register the program is bound to plays no part in how it starts.
void gstationRuntime::startProgram(gprogram& program, gregister&) { startProgram(program); }

void gstationRuntime::startMessageProgram(gprogram& program, const gstr& driver, const gstr& message,
                                          const std::string& data) {
    sclDriverMessageTask::start(program, {driver, message, gstr(data)}, programConsole_);
}

gprocessorResult gstationRuntime::processField(gprogram& program, gregister&, std::string_view field,
                                               bool reportFailure) {
    return processors_.run(program, field, reportFailure);
}

// Programs end first: until then they may still post register changes.
void gstationRuntime::stop(std::chrono::milliseconds programGrace) {
    // The scheduler stops first so that it cannot start new programs while running ones are being
    // asked to end.
    schedules_.stop();
    // When askToEnd reports that some program outlived the grace period, the rest are forced to
    // end.
    if (!sclThreadTasks::askToEnd(static_cast<uint32_t>(programGrace.count()))) sclThreadTasks::forceToEnd(nullptr);
    engine_.stop();
    pings_.stop();
    // Changes still pending are dropped before the queue closes.
    station_.pendingChanges().clear();
    queue_.close();
}

void gstationRuntime::stateChanged(gregister& changed, uint8_t opcode) {
    // The pointer is read atomically because this runs on the processing queue while attachNetwork
    // runs on another thread. With no service attached, the change goes nowhere.
    if (gstationNetwork* network = network_.load()) network->stateChanged(changed, opcode);
}

bool gstationRuntime::startNetwork() {
    gstationNetwork* network = network_.load();
    return network && network->startService();
}

bool gstationRuntime::stopNetwork() {
    gstationNetwork* network = network_.load();
    if (network) network->stopService();
    // Reports whether a service was attached, not whether stopping it succeeded.
    return network != nullptr;
}

bool gstationRuntime::networkUp() const {
    const gstationNetwork* network = network_.load();
    return network && network->isServing();
}

void gstationRuntime::newAlarm(gregister& raised) {
    // The alarm sound is asked for before the watcher hears of the alarm.
    if (services_.playSound) services_.playSound(gsoundEvent::alarm);
    if (services_.watcher) services_.watcher->newAlarm(raised);
}

void gstationRuntime::alarmCountsPassed(const galarmCounts& now) {
    if (services_.watcher) services_.watcher->alarmCountsPassed(now);
}

void gstationRuntime::post(std::function<void()> job) { queue_.postJob(std::move(job)); }

}  // namespace korval
