// sclRunningStation: what programs do to a station at work. The station runtime
// implements it and attaches it to the station while it runs
// (sclStationLink::runningStation); programs reach it through sclRunningStationOf.
//
// Threads: called from the programs' threads, several at once, and, for the data
// processors, from the processing queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drivers/portExchange.h"
#include "drivers/portGrabs.h"

namespace korval {

class gdriverControls;

class sclRunningStation {
public:
    // Drivers and ports: GRAB and RELEASE, the SEND exchanges, the switches of
    // drivers, commands and messages, SUSPEND and RESUME. cutShort answers whether
    // the program must give up waiting (it is forced to end).
    //
    // Waits until no one else holds any of the ports, then holds them all; null when
    // cut short.
    virtual std::unique_ptr<gportHold> holdPorts(std::vector<const gport*> ports,
                                                 const std::function<bool()>& cutShort) = 0;
    // Runs the exchange on the port's thread and waits for its result; none when cut
    // short (the exchange still runs, unheard).
    virtual std::optional<gexchangeResult> exchange(const gport& port, gexchangeRequest request,
                                                    const std::function<bool()>& cutShort) = 0;
    // The switches, applied when they return; a program's driver switching is not
    // kept for the next run.
    virtual void setDriverEnabled(const gdriver& driver, bool enabled) = 0;
    virtual void setCommandEnabled(const gdriver& driver, const gdriverCommand& command, bool enabled) = 0;
    virtual void setMessageEnabled(const gdriver& driver, const gdriverResponse& message, bool enabled) = 0;
    virtual void setPortSuspended(const gport& port, bool suspended) = 0;
    // The reads.
    virtual const gdriverControls& controlsOf(const gdriver& driver) = 0;
    virtual bool isDriverReady(const gport& port, const gdriver& driver) = 0;
    virtual bool isPortSuspended(const gport& port) = 0;

protected:
    ~sclRunningStation() = default;
};

}  // namespace korval
