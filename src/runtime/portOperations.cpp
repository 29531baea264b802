// gstationRuntime as the running station of its programs, for drivers and ports:
// holds and exchanges through the polling engine, driver switching through the
// operator operations, command and message switches on the processing queue.
#include "runtime/stationRuntime.h"

#include "drivers/driverControls.h"

namespace korval {

std::unique_ptr<gportHold> gstationRuntime::holdPorts(std::vector<const gport*> ports,
                                                      const std::function<bool()>& cutShort) {
    return engine_.holdPorts(std::move(ports), cutShort);
}

std::optional<gexchangeResult> gstationRuntime::exchange(const gport& port, gexchangeRequest request,
                                                         const std::function<bool()>& cutShort) {
    std::shared_ptr<gexchange> running = engine_.exchange(port, std::move(request));
    if (!running->waitUnless(cutShort)) return std::nullopt;
    return running->result();
}

// A program may always switch a driver; the answer is awaited so that the program
// reads its own change back.
void gstationRuntime::setDriverEnabled(const gdriver& driver, bool enabled) {
    operations_.setDriverEnabled(goperationSource::script(), driver, enabled).wait();
}

// On the queue, like the operators' switches, so that switches never run at once.
void gstationRuntime::setCommandEnabled(const gdriver& driver, const gdriverCommand& command, bool enabled) {
    queue_.postJob([&] { engine_.setCommandEnabled(driver, command, enabled); }, gjobWait::untilDone);
}

void gstationRuntime::setMessageEnabled(const gdriver& driver, const gdriverResponse& message, bool enabled) {
    queue_.postJob([&] { engine_.setResponseEnabled(driver, message, enabled); }, gjobWait::untilDone);
}

void gstationRuntime::setPortSuspended(const gport& port, bool suspended) { engine_.setPortPaused(port, suspended); }

const gdriverControls& gstationRuntime::controlsOf(const gdriver& driver) { return engine_.controlsOf(driver); }

bool gstationRuntime::isDriverReady(const gport& port, const gdriver& driver) {
    return engine_.isDriverReady(port, driver);
}

bool gstationRuntime::isPortSuspended(const gport& port) { return engine_.isPortPaused(port); }

}  // namespace korval
