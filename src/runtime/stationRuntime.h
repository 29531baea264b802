// gstationRuntime: a loaded station at work: the processing queue where register
// state changes, the polling engine with its port threads, and the checks of the
// PING sources; it is the station's register observer while it lives, so that the
// registers' jobs run on its queue and their alarms reach whoever shows them.
//
// Its programs run as plain thread tasks (scl/sclThreadTask.h): those declared
// EXEC_AT_STARTUP when it starts, and those of register events (ON_CONTROL and the
// others, PROGRAM's TRIGGER and TRIGGER2, a summary's PROGRAM), which arrive on the
// processing queue and are only started there, never run there, and those of
// SCHEDULE and INTERVAL by its scheduler's clock. A listening port's MESSAGE_CONTROL
// program starts as a driver-message task, from the queue too. PROCESSOR programs
// run on the queue itself, as data-processor tasks, one field at a time. Stopping
// asks running programs to end, then forces them.
//
// Threads: construct, start, stop and destroy from the thread that owns the station
// (the user-interface thread, or the service's main thread). The station must stay
// loaded until the runtime is destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "drivers/pollingEngine.h"
#include "drivers/processingQueue.h"
#include "log/soundEvents.h"
#include "registers/pingScheduler.h"
#include "registers/registerObserver.h"
#include "runtime/operatorOperations.h"
#include "runtime/programScheduler.h"
#include "runtime/stationNetwork.h"
#include "scl/sclDataProcessorTask.h"
#include "scl/sclRunningStation.h"
#include "scl/sclThreadTask.h"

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
    // Where the programs' console statements and errors go; null: the station's
    // operator interface. Not owned; it outlives the runtime.
    sclThreadConsole* programConsole = nullptr;
};

class gstationRuntime final : private gregisterObserver, private sclRunningStation {
public:
    gstationRuntime(gstation& station, gruntimeServices services);
    ~gstationRuntime() override;  // stops
    gstationRuntime(const gstationRuntime&) = delete;
    gstationRuntime& operator=(const gstationRuntime&) = delete;

    // Lets programs start, starts the port threads and the PING checks, then the
    // EXEC_AT_STARTUP programs and the clock of the SCHEDULE and INTERVAL programs.
    void start();
    // Asks running programs to end and gives them programGrace to do so, then forces
    // those still running; joins the port threads and the PING checks, then closes
    // the queue: jobs still waiting are dropped. Stopping twice does nothing more.
    void stop(std::chrono::milliseconds programGrace = std::chrono::seconds(10));
    // Starts program as a plain thread task; false once programs are being stopped.
    bool startProgram(const gprogram& program);

    gpollingEngine& engine() { return engine_; }
    gprocessingQueue& queue() { return queue_; }
    // Every operator action on the station.
    goperatorOperations& operations() { return operations_; }
    // Where its programs' console statements and errors go.
    sclThreadConsole& programConsole() { return programConsole_; }
    // The network service that register changes, STARTNET, STOPNET and NETUP%
    // reach; null detaches it. Attach before start and detach before stop: register
    // changes read it from the processing queue.
    void attachNetwork(gstationNetwork* network) { network_.store(network); }

private:
    void newAlarm(gregister& raised) override;
    void alarmCountsPassed(const galarmCounts& now) override;
    void post(std::function<void()> job) override;
    void stateChanged(gregister& changed, uint8_t opcode) override;
    void startProgram(gprogram& program, gregister& boundTo) override;
    gprocessorResult processField(gprogram& program, gregister& boundTo, std::string_view field,
                                  bool reportFailure) override;
    // A listening port's MESSAGE_CONTROL program, as a driver-message task.
    void startMessageProgram(gprogram& program, const gstr& driver, const gstr& message, const std::string& data);

    // What programs do to registers (programRegisterChanges.cpp).
    void queueRegisterChange(std::function<void()> change) override;
    void queueUserMask(gregister& target, bool on) override;
    void queueLimit(gregister& target, limitSide side, double value) override;
    void queueResponseTime(gregister& target, int32_t ms) override;
    void setRegisterTitle(gregister& target, const gstr& title) override;
    void setLogStrings(gregister& target, const gstr& on, const gstr& off) override;
    const gsecurity* security() const override { return services_.security; }

    // sclRunningStation: drivers and ports (portOperations.cpp).
    std::unique_ptr<gportHold> holdPorts(std::vector<const gport*> ports,
                                         const std::function<bool()>& cutShort) override;
    std::optional<gexchangeResult> exchange(const gport& port, gexchangeRequest request,
                                            const std::function<bool()>& cutShort) override;
    void setDriverEnabled(const gdriver& driver, bool enabled) override;
    void setCommandEnabled(const gdriver& driver, const gdriverCommand& command, bool enabled) override;
    void setMessageEnabled(const gdriver& driver, const gdriverResponse& message, bool enabled) override;
    void setPortSuspended(const gport& port, bool suspended) override;
    const gdriverControls& controlsOf(const gdriver& driver) override;
    bool isDriverReady(const gport& port, const gdriver& driver) override;
    bool isPortSuspended(const gport& port) override;
    // sclRunningStation: STARTNET, STOPNET, NETUP%.
    bool startNetwork() override;
    bool stopNetwork() override;
    bool networkUp() const override;

    gstation& station_;
    gruntimeServices services_;
    gprocessingQueue queue_;  // before the engine and the PING checks, which post to it
    gpollingEngine engine_;
    gpingScheduler pings_;
    goperatorOperations operations_;
    gprogramScheduler schedules_;
    std::unique_ptr<sclOperatorConsole> operatorConsole_;  // when no console was given
    sclThreadConsole& programConsole_;
    sclDataProcessors processors_;  // after the console its errors go to
    std::atomic<gstationNetwork*> network_{nullptr};
};

}  // namespace korval
