// sclRunningStation: what programs do to a station at work. The station runtime
// implements it and attaches it to the station while it runs
// (sclStationLink::runningStation); programs reach it through sclRunningStationOf.
//
// Threads: called from the programs' threads, several at once, and, for the data
// processors, from the processing queue.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/gstr.h"

namespace korval {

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

protected:
    ~sclRunningStation() = default;
};

}  // namespace korval
