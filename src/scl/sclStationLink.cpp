// Finding a program, and the station at work, through the station that declares
// the caller.
#include "scl/sclStationLink.h"

#include "scl/program.h"
#include "stationfile/declarationContext.h"

namespace korval {

namespace {

sclStationLink* linkOf(const gprogram& from) { return dynamic_cast<sclStationLink*>(&from.station()); }

}  // namespace

gprogram* sclFindProgram(const gprogram& from, const gstr& name) {
    sclStationLink* link = linkOf(from);
    return link ? link->findProgram(name) : nullptr;
}

sclRunningStation* sclRunningStationOf(const gprogram& from) {
    sclStationLink* link = linkOf(from);
    return link ? link->runningStation() : nullptr;
}

}  // namespace korval
