// sclRunningStation: what programs do to a station at work. The station runtime
// implements it and attaches it to the station while it runs
// (sclStationLink::runningStation); programs reach it through sclRunningStationOf.
//
// Threads: called from the programs' threads, several at once, and, for the data
// processors, from the processing queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drivers/portExchange.h"
#include "drivers/portGrabs.h"
#include "foundation/gstr.h"

namespace korval {

class gdriverControls;
class gregister;
class gsecurity;

class sclRunningStation {
public:
    // Registers, parameters and users (sclRegisterStatements, sclRegisterFunctions).
    // The queue* calls hand a change to the processing queue and return without
    // waiting; the changes run there in the order they were handed, and are
    // dropped once the station stops. The operator's actions are done as a station
    // program does them: bound by MASK NO only, never by what the declaration
    // offers users.
    enum class limitSide { low, high };
    virtual void queueRegisterChange(std::function<void()> change) = 0;
    virtual void queueUserMask(gregister& target, bool on) = 0;
    virtual void queueLimit(gregister& target, limitSide side, double value) = 0;
    virtual void queueResponseTime(gregister& target, int32_t ms) = 0;
    // Done when they return (at once when called on the processing queue); an
    // empty text gives the declared one back.
    virtual void setRegisterTitle(gregister& target, const gstr& title) = 0;
    virtual void setLogStrings(gregister& target, const gstr& on, const gstr& off) = 0;
    // Who is signed on at this computer and the levels; null when the station runs
    // without users (nobody is signed on).
    virtual const gsecurity* security() const = 0;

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

    // The network service (STARTNET, STOPNET, NETUP%). start and stop answer false
    // when the station has no network service to drive.
    virtual bool startNetwork() = 0;
    virtual bool stopNetwork() = 0;
    virtual bool networkUp() const = 0;

protected:
    ~sclRunningStation() = default;
};

}  // namespace korval
