// gregisterContext: what registers, their sources and the alarm bookkeeping may
// ask of their station, beyond what drivers may: the registers and parameters, the
// pending bistate changes, the alarm totals, the NETWORK sources and the observer
// that carries register changes beyond the model.
#pragma once

#include <vector>

#include "drivers/driverContext.h"

namespace korval {

class galarmCounters;
class gnetworkSource;
class gparameter;
class gpendingChangeList;
class gregister;
class gregisterObserver;

class gregisterContext : public gdriverContext {
public:
    virtual jhashDatabaseTable<gregister>& registers() = 0;
    virtual jhashDatabaseTable<gparameter>& parameters() = 0;

    // False only while loading, for a register the machine settings hold nothing of:
    // reading the stored settings of thousands of registers one query at a time
    // would cost more than the rest of the load.
    virtual bool mayHaveRegisterSettings(const gstr& identifier) const = 0;

    // What register changes reach beyond the model (counters, programs, remote
    // computers, the processing queue); until one is set, nothing is reached and
    // posted jobs run at once.
    virtual gregisterObserver& registerObserver() const = 0;
    // The bistate changes waiting out their response time, with their timer.
    virtual gpendingChangeList& pendingChanges() = 0;
    // The registers' NETWORK sources, in file order; owned by their registers.
    virtual std::vector<gnetworkSource*>& networkSources() = 0;
    // The station's alarm totals, new-alarm flag and grand summaries.
    virtual galarmCounters& alarmCounters() const = 0;

protected:
    ~gregisterContext() = default;
};

}  // namespace korval
