// sclRunningStation: what programs do to a station at work. The station runtime
// implements it and attaches it to the station while it runs
// (sclStationLink::runningStation); programs reach it through sclRunningStationOf.
//
// Threads: called from the programs' threads, several at once, and, for the data
// processors, from the processing queue.
#pragma once

namespace korval {

class sclRunningStation {
public:

protected:
    ~sclRunningStation() = default;
};

}  // namespace korval
