// gpollingEngine: the polling of one loaded station: one gportRunner (and its
// thread) per port with drivers, one gdriverControls per driver, the switches
// the user and the scripts use on ports, drivers, commands and messages, and the
// programs' holds on ports and exchanges with them.
//
// Threads: construct, start, stop and switch from the station's owning thread (or
// any one thread at a time); holds, exchanges and the reads from any thread, until
// stop (every hold is given back before). Each port runs on its own thread; what reaches
// registers runs on the processing queue the services name, which must outlive
// the engine. Stopping joins every port thread; jobs they posted may still be in
// the queue, and the station must stay loaded until the queue has run or closed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "drivers/driverControls.h"
#include "drivers/driverSettings.h"
#include "drivers/portGrabs.h"
#include "drivers/portRunner.h"

namespace korval {

class gdriverContext;

// Who switches a driver: only a user's switching is kept for the next run.
enum class gswitchedBy { script, user };

class gpollingEngine {
public:
    // Builds the run-time objects of the station's ports and drivers; reads the
    // machine setting "Settings" SlowPolling (32-bit, default 0) and the drivers a
    // user disabled (gdriverSettings): a driver starts disabled when a user
    // disabled it on any of its ports, and with the tolerance a user set on the
    // first of its ports that has one.
    gpollingEngine(gdriverContext& station, gengineServices services);
    ~gpollingEngine();  // stops
    gpollingEngine(const gpollingEngine&) = delete;
    gpollingEngine& operator=(const gpollingEngine&) = delete;

    void start();
    void stop();

    // Null for a port without drivers (it has no thread).
    gportRunner* runnerOf(const gport& port) const;
    gdriverControls& controlsOf(const gdriver& driver) const { return *controls_.at(&driver); }

    void setPortEnabled(const gport& port, bool enabled);
    void setPortPaused(const gport& port, bool paused);
    bool isPortPaused(const gport& port) const;
    // A program's exclusive use of ports (gportGrabs::hold).
    std::unique_ptr<gportHold> holdPorts(std::vector<const gport*> ports, const std::function<bool()>& cutShort) {
        return grabs_.hold(std::move(ports), cutShort);
    }
    // Queues a program's exchange on the port's thread; a port without drivers
    // completes it at once as closed.
    std::shared_ptr<gexchange> exchange(const gport& port, gexchangeRequest request);
    bool isDriverReady(const gport& port, const gdriver& driver) const;
    // A user's switching is written, at once, for every port of the driver.
    void setDriverEnabled(const gdriver& driver, bool enabled, gswitchedBy by);
    void setCommandEnabled(const gdriver& driver, const gdriverCommand& command, bool enabled);
    void setResponseEnabled(const gdriver& driver, const gdriverResponse& response, bool enabled);
    // A user's tolerance is written, at once, for every port of the driver.
    void setTolerance(const gdriver& driver, int32_t tolerance, gswitchedBy by);
    void setSlowPolling(bool on);
    // Capture of one port's traffic; null stops it.
    void setCapture(const gport& port, gcaptureSink* sink);

    // Processor time spent decoding replies and messages, in nanoseconds, from any
    // thread: a port's (0 for a port without drivers), a driver's on all its ports.
    int64_t decodingTimeOf(const gport& port) const;
    int64_t decodingTimeOf(const gdriver& driver) const;

private:
    void readDriverSettings();
    bool storedEnabled(const gdriver& driver) const;
    void forPortsOf(const gdriver& driver, const std::function<void(gportRunner&)>& each) const;
    void activityChanged(const gdriver& driver, const std::vector<const gdriverResponse*>& changed);
    void wakePortsOf(const gdriver& driver);

    gengineServices services_;
    gdriverSettings driverSettings_;
    std::unordered_map<const gdriver*, std::shared_ptr<gdriverControls>> controls_;
    std::vector<std::unique_ptr<gportRunner>> runners_;
    gportGrabs grabs_;
};

}  // namespace korval
